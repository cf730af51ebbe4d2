/*
 * Moves a cursor through a TinyXML tree and reads, edits, loads and saves what it finds there.
 * Moves end in MoveTo, which accepts null as a position: the cursor is then on no node, reads give
 * empty values and edits change nothing. Steps down first note the node they leave in
 * mSavedParent, so that ToParent can lead back from there. Names and values pass through ShortText
 * on their way in, while a path too long for it is refused.
 */
#include "xNode_Tiny.h"

#include <charconv>
#include <iterator>

#include "vexo_OS.h"
#include "vexo_XmlText.h"

namespace {

/// A name, value or path, cut to the length that the cursor accepts.
class ShortText {
public:
    explicit ShortText(const char* text) {
        if (text != nullptr) {
            // The buffer starts zeroed and its last byte is never written, so the cut text stays
            // terminated. Null gives an empty text.
            vexo_strncpy(mText, text, sizeof(mText) - 1);
        }
    }

    const char* c_str() const { return mText; }

private:
    char mText[kMaxPathSize] = {};
};

/// Whether a path reaches the file system whole: cut, it would name another file.
bool IsWholePath(const char* path) {
    return path == nullptr || vexo_strlen(path) < kMaxPathSize;
}

} // namespace

void xNode_Tiny::Clone(const vexo_IxNode* other) {
    // Only the position is taken over. The node still belongs to the document it came from, which
    // must outlive its use here, and SaveFile still writes this cursor's own document.
    mCurrent = NodeOf(other);
}

vexo_UtilsRetCode xNode_Tiny::ToFirstChild(const char* name) {
    if (mCurrent == nullptr) {
        return vexo_XML_NODE_ERROR;
    }
    // Noted before the move, since a missing child puts the cursor on no node and ToParent must
    // still find the way back.
    mSavedParent = mCurrent;
    return MoveTo(mCurrent->FirstChild(ShortText(name).c_str()));
}

vexo_UtilsRetCode xNode_Tiny::ToFirstChild() {
    if (mCurrent == nullptr) {
        return vexo_XML_NODE_ERROR;
    }
    mSavedParent = mCurrent;
    return MoveTo(mCurrent->FirstChild());
}

vexo_UtilsRetCode xNode_Tiny::ToLastChild() {
    if (mCurrent == nullptr) {
        return vexo_XML_NODE_ERROR;
    }
    mSavedParent = mCurrent;
    return MoveTo(mCurrent->LastChild());
}

vexo_UtilsRetCode xNode_Tiny::ToNextSibling(const char* name) {
    return MoveTo(mCurrent != nullptr ? mCurrent->NextSibling(ShortText(name).c_str()) : nullptr);
}

vexo_UtilsRetCode xNode_Tiny::ToNextSibling() {
    // The saved parent is left alone, as siblings share it: after a walk from ToFirstChild past
    // the last child, ToParent returns to the node where the walk began.
    return MoveTo(mCurrent != nullptr ? mCurrent->NextSibling() : nullptr);
}

vexo_UtilsRetCode xNode_Tiny::ToParent() {
    TiXmlNode* parent = mCurrent != nullptr ? mCurrent->Parent() : mSavedParent;
    // Keeps the way up ready for the new level, in case the cursor next runs past its last
    // sibling. Above the document there is nothing, so both pointers become null.
    mSavedParent = parent != nullptr ? parent->Parent() : nullptr;
    return MoveTo(parent);
}

vexo_String xNode_Tiny::GetValue() const {
    return mCurrent != nullptr ? mCurrent->Value() : "";
}

void xNode_Tiny::SetValue(const char* value) {
    if (mCurrent != nullptr) {
        mCurrent->SetValue(ShortText(value).c_str());
    }
}

void xNode_Tiny::Clear() {
    if (mCurrent != nullptr) {
        // Deletes the children but keeps the node, so this cursor stays valid while cursors
        // standing below it do not.
        mCurrent->Clear();
    }
}

vexo_IxNode::NodeType xNode_Tiny::GetType() const {
    // The cast needs NodeType to number its kinds as TinyXML does.
    return mCurrent != nullptr ? static_cast<NodeType>(mCurrent->Type()) : kNoNode;
}

vexo_UtilsRetCode xNode_Tiny::RemoveChild(vexo_IxNode* child) {
    TiXmlNode* node = NodeOf(child);
    // TinyXML aborts when it is given somebody else's child.
    if (mCurrent == nullptr || node == nullptr || node->Parent() != mCurrent) {
        return vexo_XML_NODE_ERROR;
    }
    // RemoveChild deletes the node, so the child's cursor must let go of it first. Other cursors
    // inside that subtree are not reset.
    static_cast<xNode_Tiny*>(child)->mCurrent = nullptr;
    mCurrent->RemoveChild(node);
    return vexo_OK;
}

vexo_UtilsRetCode xNode_Tiny::AddChild(const char* name) {
    // A local element is enough, because Append inserts a copy.
    const TiXmlElement element(ShortText(name).c_str());
    return Append(&element);
}

vexo_UtilsRetCode xNode_Tiny::AddChild(vexo_IxNode* node) {
    return Append(NodeOf(node));
}

vexo_UtilsRetCode xNode_Tiny::LoadFile(const char* path) {
    if (!IsWholePath(path)) {
        return vexo_XML_LOAD_FILE_ERROR;
    }
    // The document keeps the path as its value, where SaveFile without a path looks for it.
    mDocument.SetValue(ShortText(path).c_str());
    const vexo_String text = vexo_ReadTextFile(mDocument.Value());
    // A file that cannot be read in full leaves the document and the position as they were.
    if (text.empty()) {
        return vexo_XML_LOAD_FILE_ERROR;
    }
    return Parse(text.c_str());
}

vexo_UtilsRetCode xNode_Tiny::SaveFile() const {
    return SaveFile(mDocument.Value());
}

vexo_UtilsRetCode xNode_Tiny::SaveFile(const char* path) const {
    if (!IsWholePath(path)) {
        return vexo_XML_SAVE_FILE_ERROR;
    }
    TiXmlPrinter printer;
    // Writes the whole document, wherever the cursor stands. It is printed to memory before the
    // file is opened, so that one write of known size can be checked for completeness.
    mDocument.Accept(&printer);
    vexo_FileHandle file = vexo_OpenFile(ShortText(path).c_str(), kOpenWrite);
    if (file == nullptr) {
        return vexo_XML_SAVE_FILE_ERROR;
    }
    const auto size = static_cast<vexo_uint32>(printer.Size());
    const bool complete = vexo_Write(file, printer.CStr(), size) == size;
    vexo_CloseFile(file);
    return complete ? vexo_OK : vexo_XML_SAVE_FILE_ERROR;
}

vexo_UtilsRetCode xNode_Tiny::Parse(const char* text) {
    // Clearing deletes the old nodes, so the position is reset at once and is valid even if
    // parsing fails. The text is read only afterwards and must not point into this document.
    mDocument.Clear();
    mCurrent = &mDocument;
    mSavedParent = nullptr;

    const vexo_String prepared = vexo_PrepareXmlText(text != nullptr ? text : "");
    if (prepared.empty()) {
        return vexo_XML_LOAD_FILE_ERROR;
    }
    // The parser's own result is null for some valid documents.
    mDocument.Parse(prepared.c_str());
    return mDocument.Error() ? vexo_XML_LOAD_FILE_ERROR : vexo_OK;
}

vexo_String xNode_Tiny::GetAttribute(const char* name) const {
    const TiXmlElement* element = Element();
    const char* value = element != nullptr ? element->Attribute(ShortText(name).c_str()) : nullptr;
    // A missing attribute and an empty one look the same to the caller.
    return value != nullptr ? value : "";
}

void xNode_Tiny::SetAttribute(const char* name, const char* value) {
    if (TiXmlElement* element = Element()) {
        element->SetAttribute(ShortText(name).c_str(), ShortText(value).c_str());
    }
}

void xNode_Tiny::SetAttribute(const char* name, int value) {
    if (TiXmlElement* element = Element()) {
        element->SetAttribute(ShortText(name).c_str(), value);
    }
}

void xNode_Tiny::SetAttribute(const char* name, double value) {
    // TinyXML's "%g", but with a decimal point in every locale.
    constexpr int kPrecision = 6;
    char text[32] = {};
    // Stopping one byte early keeps the last zero as terminator. Six significant digits turn
    // 1234567 into "1.23457e+06" and leave 0.5 as "0.5".
    std::to_chars(text, std::end(text) - 1, value, std::chars_format::general, kPrecision);
    SetAttribute(name, text);
}

void xNode_Tiny::RemoveAttribute(const char* name) {
    if (TiXmlElement* element = Element()) {
        element->RemoveAttribute(ShortText(name).c_str());
    }
}

TiXmlNode* xNode_Tiny::NodeOf(const vexo_IxNode* cursor) {
    return cursor != nullptr ? static_cast<const xNode_Tiny*>(cursor)->mCurrent : nullptr;
}

vexo_UtilsRetCode xNode_Tiny::MoveTo(TiXmlNode* node) {
    mCurrent = node;
    return node != nullptr ? vexo_OK : vexo_XML_NODE_ERROR;
}

vexo_UtilsRetCode xNode_Tiny::Append(const TiXmlNode* node) {
    if (mCurrent == nullptr) {
        return vexo_XML_NODE_ERROR;
    }
    mSavedParent = mCurrent;
    // InsertEndChild adds a copy of the node with its subtree and returns that copy, where the
    // cursor then stands; the original stays where it was. TinyXML refuses a document as a child
    // and gives null, which leaves the cursor on no node.
    return MoveTo(node != nullptr ? mCurrent->InsertEndChild(*node) : nullptr);
}

TiXmlElement* xNode_Tiny::Element() const {
    // Null for the document, texts and comments, so the attribute methods have no effect there.
    return mCurrent != nullptr ? mCurrent->ToElement() : nullptr;
}
