/*
 * Assembles an M3G file: identifier, header section, then the sections in the order they were
 * started. Adding an object appends its type, length and body to the latest section, and `bytes`
 * frames the sections only when asked, so more can be added afterwards.
 */
#include "ModelWriter/M3GFile.h"

#include <zlib.h>

namespace {

const Bytes kIdentifier = {0xAB, 0x4A, 0x53, 0x52, 0x31, 0x38, 0x34, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kHeaderType = 0;
constexpr uint32_t kExternalReferenceType = 255;
constexpr uint32_t kMajorVersion = 1;
constexpr uint32_t kMinorVersion = 0;
/// The scheme, the two lengths and the checksum.
constexpr uint32_t kSectionOverhead = 13;

} // namespace

RecordIndex M3GFile::addRaw(uint32_t objectType, const Bytes& body) {
    if (mSections.empty()) {
        startSection(Packing::kPlain);
    }
    mSections.back().objects.u8(objectType).count(body).raw(body);
    // Numbering runs on across sections; starting a new one does not use up an index.
    return mNextIndex++;
}

RecordIndex M3GFile::addExternalReference(const std::string& uri) {
    mHasExternalReferences = true;
    return addRaw(kExternalReferenceType, ByteWriter().text(uri).bytes());
}

void M3GFile::startSection(Packing packing) {
    mSections.push_back({packing, {}});
}

Bytes M3GFile::bytes() const {
    ByteWriter sections;
    for (const Section& section : mSections) {
        sections.raw(frame(section));
    }
    // The header holds the size of the file it is part of, so it is built once with 0 just to be
    // measured. Its length does not depend on the number: with no authoring text and no sections,
    // 12 + 30 gives 42.
    const size_t fileSize = kIdentifier.size() + headerSection(0).size() + sections.size();
    ByteWriter file;
    file.raw(kIdentifier).raw(headerSection(static_cast<uint32_t>(fileSize)));
    return file.raw(sections.bytes()).bytes();
}

Bytes M3GFile::frame(const Section& section) {
    const bool packed = section.packing == Packing::kPacked;
    const Bytes& objects = section.objects.bytes();
    const Bytes stored = packed ? deflateBytes(objects) : objects;

    ByteWriter out;
    // The length covers the whole section, checksum included, and uses the stored size; the next
    // field gives the size before compression.
    out.u8(packed).u32(static_cast<uint32_t>(stored.size()) + kSectionOverhead);
    out.count(objects).raw(stored);
    // Covers everything written so far, so it must be taken before it is appended itself. The
    // inner call yields Adler-32's starting value.
    const uLong checksum = adler32_z(adler32_z(0, nullptr, 0), out.bytes().data(), out.size());
    return out.u32(static_cast<uint32_t>(checksum)).bytes();
}

Bytes M3GFile::headerSection(uint32_t fileSize) const {
    const uint32_t approximateContentSize = fileSize;
    ByteWriter header;
    header.u8(kMajorVersion).u8(kMinorVersion).u8(mHasExternalReferences);
    header.u32(fileSize).u32(approximateContentSize).text(mAuthoringField);

    Section section;
    section.objects.u8(kHeaderType).count(header).raw(header.bytes());
    return frame(section);
}
