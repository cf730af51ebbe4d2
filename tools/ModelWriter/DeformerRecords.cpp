/*
 * Lays out the deformer records for the object stream, each as the bytes of its base record
 * followed by its own fields.
 */
#include "ModelWriter/DeformerRecords.h"

void AnchorRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    out.s32(value).count(children).words(children);
}

void ClusterRecord::write(ByteWriter& out, StreamVersion version) const {
    GroupRecord::write(out, version);
    out.count(entries);
    for (const Entry& entry : entries) {
        out.u32(entry.mesh).u32(entry.weights).u32(entry.vertexIndices);
    }
}

void JointClusterRecord::write(ByteWriter& out, StreamVersion version) const {
    AnchorRecord::write(out, version);
    out.u32(rigid).count(entries);
    for (const Entry& entry : entries) {
        out.u32(entry.mesh).u32(entry.weights);
        // The entry shrinks from five words to four in a smooth cluster, so a reader needs the
        // flag, written before the entries, to find its way.
        if (rigid) {
            out.u32(entry.joints);
        }
        out.u32(entry.vertexIndices).u32(entry.duplicateCounts);
    }
}

void GraphNodeRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    // Only the first list has a count, which has to serve for both.
    out.words(values).count(firstList).words(firstList).words(secondList);
}
