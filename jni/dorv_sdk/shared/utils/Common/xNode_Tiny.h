/*
 * Declares an XML cursor that carries a document of its own and a position, which may lie in that
 * document or, after Clone, in another cursor's. Loading, parsing and saving work on the own
 * document, while moves, reads and edits work on the position.
 */
#pragma once

#include <tinyxml.h>

#include "vexo_IxNode.h"

/// The XML cursor over TinyXML, and the only one: cursors passed to it must be of this class.
class xNode_Tiny final : public vexo_IxNode {
public:
    xNode_Tiny() = default;
    // A copied position would still point into the source's document, so copying is ruled out;
    // Clone shares a position on purpose.
    xNode_Tiny(const xNode_Tiny&) = delete;
    xNode_Tiny& operator=(const xNode_Tiny&) = delete;

    void Clone(const vexo_IxNode* other) override;

    vexo_UtilsRetCode ToFirstChild(const char* name) override;
    vexo_UtilsRetCode ToFirstChild() override;
    vexo_UtilsRetCode ToLastChild() override;
    vexo_UtilsRetCode ToNextSibling(const char* name) override;
    vexo_UtilsRetCode ToNextSibling() override;
    vexo_UtilsRetCode ToParent() override;
    bool HasNode() const override { return mCurrent != nullptr; }

    vexo_String GetValue() const override;
    void SetValue(const char* value) override;
    void Clear() override;
    NodeType GetType() const override;

    vexo_UtilsRetCode RemoveChild(vexo_IxNode* child) override;
    vexo_UtilsRetCode AddChild(const char* name) override;
    // Adds a copy of the node and moves this cursor onto it; the cursor passed in stays where it
    // is.
    vexo_UtilsRetCode AddChild(vexo_IxNode* node) override;

    vexo_UtilsRetCode LoadFile(const char* path) override;
    vexo_UtilsRetCode SaveFile() const override;
    vexo_UtilsRetCode SaveFile(const char* path) const override;
    vexo_UtilsRetCode Parse(const char* text) override;

    vexo_String GetAttribute(const char* name) const override;
    void SetAttribute(const char* name, const char* value) override;
    void SetAttribute(const char* name, int value) override;
    void SetAttribute(const char* name, double value) override;
    void RemoveAttribute(const char* name) override;

private:
    static TiXmlNode* NodeOf(const vexo_IxNode* cursor);

    vexo_UtilsRetCode MoveTo(TiXmlNode* node);
    vexo_UtilsRetCode Append(const TiXmlNode* node);
    TiXmlElement* Element() const;

    TiXmlDocument mDocument;
    // Never owned through this pointer: the node belongs to the document that holds it and is gone
    // when that document is cleared or destroyed.
    TiXmlNode* mCurrent = &mDocument;
    /// Where `ToParent` leads while the cursor is on no node.
    TiXmlNode* mSavedParent = nullptr;
};
