#pragma once

#include "Scene/VyrnObject3D.h"

/// Integers that a model file carries for the application: five values and two lists of one length.
class VyrnGraphNode : public VyrnObject3D {
public:
    static constexpr uint32_t kValueCount = 5;

    VyrnGraphNode();

    const int32_t* getValues() const { return mValues; }
    const VyrnBuffer<int32_t>& getFirstList() const { return mFirstList; }
    const VyrnBuffer<int32_t>& getSecondList() const { return mSecondList; }

    bool loadMy(VyrnMyLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return nullptr; }

private:
    int32_t mValues[kValueCount] = {};
    VyrnBuffer<int32_t> mFirstList;
    VyrnBuffer<int32_t> mSecondList;
};
