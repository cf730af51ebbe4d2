/*
 * Shares GL shaders between equal keys and counts their users. Records sit in a hash table whose
 * entries are the heads of linked chains. An unknown key takes two steps: LoadShader makes a
 * record outside the table, the caller compiles and fills in the GL name, and AddShader enters it.
 * RemoveShader undoes one LoadShader, and refreshShaders drops everything at once and moves the
 * generation on, which tells holders that their references are void.
 */
#include "Shader/VyrnShaderLoader.h"

#include <cstring>

#include "Core/VyrnLog.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

// Only the lengths are hashed, so different texts of equal length share a chain and sameShader has
// to tell them apart.
uint32_t hashOf(const VyrnShaderKey& key) {
    return VyrnHash::RSHash(key.lengths);
}

bool sameShader(const VyrnShaderKey& a, const VyrnShaderKey& b) {
    return std::strcmp(a.lengths, b.lengths) == 0 && a.kind == b.kind &&
           std::strcmp(a.source ? a.source : "", b.source ? b.source : "") == 0;
}

} // namespace

ShaderData* VyrnShaderLoader::find(const VyrnShaderKey& key) const {
    for (ShaderData* record = mChains.find(hashOf(key)); record; record = record->next) {
        if (sameShader(record->key, key)) {
            return record;
        }
    }
    return nullptr;
}

ShaderData* VyrnShaderLoader::LoadShader(const VyrnShaderKey& key) {
    if (ShaderData* record = find(key)) {
        ++record->referenceCount;
        return record;
    }
    EngineUnitScope engineUnit;
    // Starts with a count of 1, which is the caller's. Until AddShader, find does not see it.
    ShaderData* record = new ShaderData;
    const char* source = key.source ? key.source : "";
    if (!record || !record->source.assign(source, std::strlen(source) + 1)) {
        delete record;
        return nullptr;
    }
    record->key = key;
    // The caller's text may change or go away, so the key is pointed at the record's own copy.
    record->key.source = record->source.data();
    return record;
}

bool VyrnShaderLoader::AddShader(ShaderData* record) {
    if (!record) {
        return false;
    }
    EngineUnitScope engineUnit;
    const uint32_t hash = hashOf(record->key);
    if (ShaderData* head = mChains.find(hash)) {
        // Entering behind the head leaves the table as it is: A, B becomes A, C, B. Only a new
        // chain needs an insertion that can fail.
        record->next = head->next;
        head->next = record;
    } else if (!mChains.insert(hash, record)) {
        delete record;
        return false;
    }
    ++mRecordCount;
    VYRN_LOG(" adding Shader %s Shaders ID: %d\n", record->key.lengths, record->shaderID);
    return true;
}

void VyrnShaderLoader::unlink(ShaderData* record) {
    const uint32_t hash = hashOf(record->key);
    ShaderData* head = mChains.find(hash);
    // The table points at the head, so removing it means entering its successor under the same
    // hash.
    if (head == record) {
        mChains.remove(hash);
        if (record->next) {
            mChains.insert(hash, record->next);
        }
    } else {
        for (ShaderData* link = head; link; link = link->next) {
            if (link->next == record) {
                link->next = record->next;
                break;
            }
        }
    }
    record->next = nullptr;
    --mRecordCount;
}

bool VyrnShaderLoader::RemoveShader(const VyrnShaderKey* key) {
    ShaderData* record = key ? find(*key) : nullptr;
    // A count of 2 drops to 1 and the record stays; a count of 1 drops to 0 and it goes.
    if (!record || --record->referenceCount >= 1) {
        return false;
    }
    EngineUnitScope engineUnit;
    // What is needed after the record is deleted is copied out first.
    const int32_t shaderID = record->shaderID;
    const uint32_t generation = record->contextGeneration;
    char lengths[sizeof record->key.lengths];
    std::memcpy(lengths, record->key.lengths, sizeof lengths);
    unlink(record);
    delete record;
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    if (graphics && graphics->getVisitor() && shaderID > 0 &&
        generation == graphics->getContextGeneration()) {
        graphics->getVisitor()->deleteShader(shaderID);
    }
    VYRN_LOG(" removing Shader %s Shaders Left: %d\n", lengths, mRecordCount);
    return true;
}

void VyrnShaderLoader::refreshShaders() {
    EngineUnitScope engineUnit;
    // Shaders compiled in the current context would be lost with their records; those of an
    // earlier context went with it.
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    VyrnVisitor* visitor = graphics ? graphics->getVisitor() : nullptr;
    const uint32_t generation = graphics ? graphics->getContextGeneration() : 0;
    mChains.forEach([visitor, generation](uint32_t, ShaderData* head) {
        while (head) {
            if (visitor && head->shaderID > 0 && head->contextGeneration == generation) {
                visitor->deleteShader(head->shaderID);
            }
            // The exchange moves head on to the next record before the old one is deleted, so no
            // link is read from freed memory. The table holds dead pointers from here until it is
            // cleared.
            delete std::exchange(head, head->next);
        }
    });
    mChains.clear();
    mRecordCount = 0;
    ++mGeneration;
}
