#pragma once

#include "vexo_String.h"

/// A movable position in an XML document.
///
/// A move that finds nothing gives `vexo_XML_NODE_ERROR` and leaves the cursor on no node, from
/// where `ToParent` climbs back. There, other moves fail, getters give "" and setters do nothing.
/// Names and values that are passed in are cut to 255 characters. A longer path is refused, since
/// cut it would name another file.
class vexo_IxNode {
public:
    enum NodeType : int {
        kNoNode = -1,
        kDocument = 0,
        kElement = 1,
        kComment = 2,
        kUnknown = 3,
        kText = 4,
        kDeclaration = 5,
    };

    /// A cursor on an empty document of its own, or null. `vexo_XmlCursor` pairs it with `Release`.
    static vexo_IxNode* Create(vexo_IAllocator& allocator);
    static void Release(vexo_IAllocator& allocator, vexo_IxNode* cursor);

    virtual ~vexo_IxNode() = default;

    /// Goes to where the other cursor stands, and must not outlive that document. Only the
    /// position is taken: where `ToParent` climbs back to from no node stays this cursor's own.
    virtual void Clone(const vexo_IxNode* other) = 0;

    /// The moves without a name visit every kind of node, comments included.
    virtual vexo_UtilsRetCode ToFirstChild(const char* name) = 0;
    virtual vexo_UtilsRetCode ToFirstChild() = 0;
    virtual vexo_UtilsRetCode ToLastChild() = 0;
    virtual vexo_UtilsRetCode ToNextSibling(const char* name) = 0;
    virtual vexo_UtilsRetCode ToNextSibling() = 0;
    virtual vexo_UtilsRetCode ToParent() = 0;
    virtual bool HasNode() const = 0;

    /// An element's name, or the text of any other node.
    virtual vexo_String GetValue() const = 0;
    virtual void SetValue(const char* value) = 0;
    /// Deletes the node's children.
    virtual void Clear() = 0;
    virtual NodeType GetType() const = 0;

    /// Deletes the node that the other cursor stands on, which is then on no node.
    virtual vexo_UtilsRetCode RemoveChild(vexo_IxNode* child) = 0;
    /// Both append a child and move to it: a new element, or a deep copy of the other's node.
    virtual vexo_UtilsRetCode AddChild(const char* name) = 0;
    virtual vexo_UtilsRetCode AddChild(vexo_IxNode* node) = 0;

    /// Replaces the cursor's own document and goes to it. A file that is missing, empty, malformed
    /// or nested absurdly deep gives `vexo_XML_LOAD_FILE_ERROR`; one that cannot be read in full
    /// keeps the document and the position as they were, one that does not parse leaves the
    /// document empty and the cursor on it.
    virtual vexo_UtilsRetCode LoadFile(const char* path) = 0;
    /// Writes the cursor's own document back to the file that it came from; a path that cannot be
    /// opened or written in full gives `vexo_XML_SAVE_FILE_ERROR`.
    virtual vexo_UtilsRetCode SaveFile() const = 0;
    virtual vexo_UtilsRetCode SaveFile(const char* path) const = 0;
    /// `LoadFile` for a text of any length in memory.
    virtual vexo_UtilsRetCode Parse(const char* text) = 0;

    /// Empty when the attribute is missing or the node is no element.
    virtual vexo_String GetAttribute(const char* name) const = 0;
    virtual void SetAttribute(const char* name, const char* value) = 0;
    virtual void SetAttribute(const char* name, int value) = 0;
    virtual void SetAttribute(const char* name, double value) = 0;
    virtual void RemoveAttribute(const char* name) = 0;

    /// The attribute as a number, 0 when it is none; the fallback when it is missing or empty.
    int GetIntAttribute(const char* name, int fallback = 0) const;
    float GetFloatAttribute(const char* name, float fallback = 0.0f) const;
};
