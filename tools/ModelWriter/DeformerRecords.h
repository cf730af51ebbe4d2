/*
 * Describes deformers as trees of indices into the same file. Anchors and clusters build on the
 * node and group records, and the joint cluster builds on the anchor, so a change to the fields of
 * a base moves everything behind them in the derived layouts.
 */
#pragma once

#include "ModelWriter/SceneRecords.h"

struct AnchorRecord : NodeRecord {
    static constexpr uint32_t kClass = 107;

    int32_t value = 0;
    std::vector<RecordIndex> children;

    void write(ByteWriter& out, StreamVersion version) const;
};

struct ClusterRecord : GroupRecord {
    static constexpr uint32_t kClass = 106;

    struct Entry {
        RecordIndex mesh = kNoRecord;
        RecordIndex weights = kNoRecord;
        RecordIndex vertexIndices = kNoRecord;
    };

    std::vector<Entry> entries;

    void write(ByteWriter& out, StreamVersion version) const;
};

struct JointClusterRecord : AnchorRecord {
    static constexpr uint32_t kClass = 108;

    struct Entry {
        RecordIndex mesh = kNoRecord;
        RecordIndex weights = kNoRecord;
        /// Left out of a smooth cluster.
        RecordIndex joints = kNoRecord;
        RecordIndex vertexIndices = kNoRecord;
        RecordIndex duplicateCounts = kNoRecord;
    };

    // Decides for all entries at once whether `joints` is written; when false, any value set there
    // is dropped.
    bool rigid = true;
    std::vector<Entry> entries;

    void write(ByteWriter& out, StreamVersion version) const;
};

struct GraphNodeRecord : ObjectRecord {
    static constexpr uint32_t kClass = 104;

    // Written without a count, so the number of elements is part of the layout.
    std::array<int32_t, 5> values = {};
    /// Of equal length.
    std::vector<int32_t> firstList;
    std::vector<int32_t> secondList;

    void write(ByteWriter& out, StreamVersion version) const;
};
