#pragma once

#include <string>

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/M3GFile.h"
#include "ModelWriter/ModelFile.h"
#include "support/EngineTest.h"

/// Loads object streams from the test's folder and keeps the objects until the test ends.
class AppearanceFixture : public EngineTest {
protected:
    AppearanceFixture() : mLoader(VyrnMyLoader::Instance()) {
        mLoader->setBaseDirectory(mFolder.path().c_str());
    }
    ~AppearanceFixture() override { freeObjects(); }

    bool loadModel(const ModelFile& model) {
        model.save(mFolder.path("model.my"));
        return mLoader->load("model.my", &mObjects);
    }

    void freeObjects() { deleteObjects(mObjects); }

    /// The first loaded object of that class, or null.
    template <typename T>
    T* first() const {
        for (VyrnObject3D* object : mObjects) {
            if (auto* found = dynamic_cast<T*>(object)) {
                return found;
            }
        }
        return nullptr;
    }

    /// An image of a raw RGB file, which is written into the folder.
    ImageRecord rawImageRecord(int32_t width, int32_t height, const std::string& name = "raw.888") {
        Bytes pixels(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint8_t>(i * 7 + 3);
        }
        mFolder.write(name, pixels);
        ImageRecord image;
        image.format = ImageRecord::kRgb;
        image.width = width;
        image.height = height;
        image.fileName = name;
        return image;
    }

    VyrnMyLoader* mLoader;
    VyrnObjectList mObjects;
};

/// Reads M3G objects one at a time, as a section of a version-1 file holds them: the first gets
/// index 2. A failed object is not kept.
class M3GReader {
public:
    /// Version 2 bodies carry what version 1 files lack; the writer makes only version 1.
    explicit M3GReader(uint8_t version = 1) {
        discard();
        VyrnLoader::Instance()->setVersion(version, 0);
    }
    ~M3GReader() {
        discard();
        VyrnLoader::Instance()->setVersion(1, 0);
    }
    M3GReader(const M3GReader&) = delete;
    M3GReader& operator=(const M3GReader&) = delete;

    template <typename Record>
    bool add(const Record& record) {
        ByteWriter body;
        record.writeM3G(body);
        return addRaw(Record::kClass, body.bytes());
    }

    bool addRaw(uint32_t type, const Bytes& body) {
        const Bytes frame =
            ByteWriter().u8(type).u32(static_cast<uint32_t>(body.size())).raw(body).bytes();
        VyrnStreamIterator stream(frame.data(), static_cast<uint32_t>(frame.size()));
        return VyrnLoader::Instance()->readUncompressedObject(stream);
    }

    /// The objects after two null slots; the caller deletes them.
    static VyrnObjectList take() {
        VyrnObjectList objects;
        VyrnLoader::Instance()->takeObjects(objects);
        return objects;
    }

private:
    static void discard() {
        VyrnObjectList objects = take();
        deleteObjects(objects);
    }
};
