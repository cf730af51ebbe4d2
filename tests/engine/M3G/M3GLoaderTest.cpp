/*
 * Builds M3G files in memory, feeds them to the shared loader and checks the objects, or the
 * error, that come out. everyKind(), part() and referring() make the input; the fixture hands it
 * over as a file in its folder or as a buffer with an optional table of external data. Tests of
 * damage patch bytes of a good file and call resum(), so that the loader gets past the checksum to
 * the changed field. Loaded objects gather in the fixture's list, where an object's position is
 * its index in the file, and the fixture deletes what is left there at the end.
 */
#include <zlib.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnFog.h"
#include "Appearance/VyrnMaterial.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Appearance/VyrnPolygonModeProperty.h"
#include "Effects/VyrnSprite3D.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "ModelWriter/M3GFile.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnLight.h"
#include "Scene/VyrnWorld.h"
#include "support/EngineTest.h"
#include "support/ImageFiles.h"

namespace {

// The world's index has to stay the last one in everyKind(), since the size check in the first
// test counts from it; the bag members may grow in number without touching that.
constexpr int kBagSize = 100;

/// The index of each kind of object in the file that holds them all.
struct Indices {
    RecordIndex picture, part, image, compositing, polygon, fog, material, texture, appearance,
        background, positions, buffer, strips, sequence, controller, track, mesh, morph, bone,
        skeleton, skinned, light, camera, sprite, bag, world;
};

// Records go in from the leaves up, because add() returns the index that later records store. The
// external references come first and so take the lowest indices, 2 and 3. The packing of the last
// section is a parameter so that the damage test can ask for a file without compressed bytes.
M3GFile everyKind(Indices& at, Packing bagPacking = Packing::kPacked) {
    M3GFile file;
    // The text holds a two-byte and a three-byte UTF-8 sequence, so its length in bytes differs
    // from its length in characters.
    file.setAuthoringField("caf\xC3\xA9 \xE2\x82\xAC");
    at.picture = file.addExternalReference("picture.png");
    at.part = file.addExternalReference("part.m3g");
    file.startSection(Packing::kPlain);

    ImageRecord image;
    image.format = ImageRecord::kRgb;
    image.width = 2;
    image.height = 2;
    // 2 x 2 pixels of three bytes each make 12 bytes.
    image.pixels = Bytes(12, 0x80);
    at.image = file.add(image);
    CompositingModeRecord compositing;
    compositing.blending = CompositingModeRecord::kAlpha;
    at.compositing = file.add(compositing);
    PolygonModeRecord polygon;
    polygon.culling = PolygonModeRecord::kCullNone;
    at.polygon = file.add(polygon);
    FogRecord fog;
    fog.mode = FogRecord::kExponential;
    fog.density = 0.25f;
    at.fog = file.add(fog);
    MaterialRecord material;
    material.shininess = 12;
    at.material = file.add(material);
    TextureRecord texture;
    texture.image = at.image;
    texture.blendColor = 0x123456;
    at.texture = file.add(texture);
    AppearanceRecord appearance;
    appearance.layer = 3;
    appearance.compositingMode = at.compositing;
    appearance.polygonMode = at.polygon;
    appearance.fog = at.fog;
    appearance.material = at.material;
    appearance.textures = {at.texture};
    at.appearance = file.add(appearance);
    BackgroundRecord background;
    background.color = 0xFF102030;
    background.image = at.image;
    at.background = file.add(background);

    // Twelve shorts in threes are four vertices, which the single strip of length 4 and the bone
    // range of 4 vertices below both rely on.
    at.positions = file.add(VertexArrayRecord::ofShorts(3, {0, 0, 0, 9, 0, 0, 0, 9, 0, 9, 9, 0}));
    VertexBufferRecord buffer;
    // The scale is 0.5 and the bias (1, 2, 3); the test reads them back as four floats, scale
    // first.
    buffer.positions = {at.positions, 0.5f, {1, 2, 3}};
    at.buffer = file.add(buffer);
    TriangleStripsRecord strips;
    strips.stripLengths = {4};
    at.strips = file.add(strips);

    KeyframeSequenceRecord sequence(KeyframeSequenceRecord::kLinear,
                                    {{0, {0, 0, 0}}, {1000, {3, 6, 9}}});
    sequence.duration = 1000;
    at.sequence = file.add(sequence);
    AnimationControllerRecord controller;
    // Speed, weight and the two reference times all differ from one another, so that mixing up two
    // of them shows in the animated translation.
    controller.speed = 2;
    controller.weight = 0.5f;
    controller.activeStart = 100;
    controller.activeEnd = 900;
    controller.referenceSequenceTime = 10;
    controller.referenceWorldTime = 20;
    at.controller = file.add(controller);
    AnimationTrackRecord track;
    track.sequence = at.sequence;
    track.controller = at.controller;
    track.property = AnimationTrackRecord::kTranslation;
    at.track = file.add(track);

    MeshRecord mesh;
    mesh.userId = 14;
    mesh.vertexBuffer = at.buffer;
    mesh.submeshes = {{at.strips, at.appearance}};
    mesh.animationTracks = {at.track};
    at.mesh = file.add(mesh);
    MorphingMeshRecord morph;
    morph.vertexBuffer = at.buffer;
    morph.submeshes = {{at.strips, at.appearance}};
    morph.targets = {{at.buffer, 0.5f}};
    at.morph = file.add(morph);
    GroupRecord bone;
    at.bone = file.add(bone);
    GroupRecord skeleton;
    skeleton.children = {at.bone};
    at.skeleton = file.add(skeleton);
    SkinnedMeshRecord skinned;
    skinned.vertexBuffer = at.buffer;
    skinned.submeshes = {{at.strips, at.appearance}};
    skinned.skeleton = at.skeleton;
    // The range starts at vertex 0 and takes in 4 vertices, the whole of the position array.
    skinned.boneRanges = {{at.bone, 0, 4, 1}};
    at.skinned = file.add(skinned);
    LightRecord light;
    light.mode = LightRecord::kOmni;
    light.intensity = 2;
    at.light = file.add(light);
    CameraRecord camera;
    camera.fieldOfView = 60;
    at.camera = file.add(camera);
    Sprite3DRecord sprite;
    sprite.image = at.image;
    sprite.appearance = at.appearance;
    at.sprite = file.add(sprite);

    // Enough to make the object table grow, in a compressed section.
    file.startSection(bagPacking);
    // The members get user ids 1000 to 1099 in order, so the id of the last child shows that none
    // was lost or moved.
    GroupRecord bag;
    for (int i = 0; i < kBagSize; ++i) {
        GroupRecord member;
        member.userId = 1000 + i;
        bag.children.push_back(file.add(member));
    }
    at.bag = file.add(bag);
    WorldRecord world;
    world.userId = 22;
    // An external reference is used like any other index here: the group that part.m3g yields
    // becomes the eighth child of the world.
    world.children = {at.mesh,   at.morph,  at.skinned, at.light,
                      at.camera, at.sprite, at.bag,     at.part};
    world.activeCamera = at.camera;
    world.background = at.background;
    at.world = file.add(world);
    return file;
}

/// A root group, user id 55, over one child, user id 56.
M3GFile part() {
    // The child is added while the root's list is being filled, so it precedes the root in the
    // file. Nothing refers to the root, which makes it the object that a reference to this file
    // stands for.
    M3GFile file;
    GroupRecord child;
    child.userId = 56;
    GroupRecord root;
    root.userId = 55;
    root.children = {file.add(child)};
    file.add(root);
    return file;
}

/// A file that refers to others, and holds a group of its own.
M3GFile referring(const std::vector<std::string>& uris) {
    // The references take the indices from 2 on, and the file's own group comes after them. With
    // no URIs, the group alone is object 2.
    M3GFile file;
    for (const std::string& uri : uris) {
        file.addExternalReference(uri);
    }
    file.add(GroupRecord());
    return file;
}

Bytes picturePng() {
    // The height of 3 tells this picture apart from the 2 x 2 image inside the file.
    return encodePng(noisyPicture(2, 3, 3));
}

constexpr size_t kIdentifierSize = 12;
/// After the section's scheme and lengths, the object's type and length, the version and a flag.
constexpr size_t kHeaderFileSize = kIdentifierSize + 9 + 5 + 3;

// Copies the bytes as they lie, so the host must share the file's little-endian order. Four bytes
// have to exist from the offset on; memcpy spares the offset from having to be aligned.
uint32_t readWord(const Bytes& bytes, size_t offset) {
    uint32_t word = 0;
    std::memcpy(&word, &bytes[offset], 4);
    return word;
}

/// Stores the right checksum for the section that starts there, of that length or of the one that
/// it gives.
void resum(Bytes& file, size_t section, uint32_t length = 0) {
    // The length follows the one-byte scheme, hence the + 1. A caller that may have damaged this
    // very field passes the length from the good file instead, or the checksum would land in the
    // wrong place.
    if (length == 0) {
        length = readWord(file, section + 1);
    }
    // The length counts the whole section, including the checksum in its last four bytes. The sum
    // covers what lies before it: a section of 40 bytes is summed over 36 and the result stored at
    // byte 36.
    const size_t end = section + length - 4;
    overwriteWord(
        file, end,
        static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), &file[section], end - section)));
}

// Gives null for a null object as well as for one of another type, so one null check covers both.
template <typename T>
T* as(VyrnObject3D* object) {
    return dynamic_cast<T*>(object);
}

// The loader is a single instance shared by all tests, so the constructor points it at this test's
// own folder. Objects left in the list are deleted with the fixture; a test that deletes one
// itself must clear its entry first.
class M3GLoaderTest : public EngineTest {
protected:
    M3GLoaderTest() { EXPECT_TRUE(mLoader->setPath(mFolder.path().c_str())); }
    ~M3GLoaderTest() override { deleteObjects(mObjects); }

    // The name is relative to the folder set as the loader's path, which is also where external
    // references of the file are looked up.
    bool loadFile(const std::string& name, const Bytes& bytes) {
        mFolder.write(name, bytes);
        return mLoader->load(name.c_str(), &mObjects);
    }

    // External references resolve through the given table alone; with none, a file that has such
    // references is refused.
    bool loadMemory(const Bytes& bytes, const VyrnExtReferenceTable* externals = nullptr) {
        return mLoader->load(bytes.data(), 0, static_cast<uint32_t>(bytes.size()), &mObjects,
                             externals);
    }

    VyrnLoader* mLoader = VyrnLoader::Instance();
    VyrnObjectList mObjects;
};

TEST_F(M3GLoaderTest, EveryObjectTypeLoadsWithItsValues) {
    mFolder.write("picture.png", picturePng());
    mFolder.write("part.m3g", part().bytes());
    Indices at{};
    ASSERT_TRUE(loadFile("every.m3g", everyKind(at).bytes()));
    ASSERT_EQ(getLastError(), kErrNone);
    // Two nulls, the indexed objects, and then the child of the external file's root.
    ASSERT_EQ(mObjects.size(), at.world + 2);
    EXPECT_EQ(mObjects[0], nullptr);
    EXPECT_EQ(mObjects[1], nullptr);
    // The loader stores an object's index as its user object, so this ties each position in the
    // list to the record that was written there.
    for (uint32_t i = 2; i <= at.world; ++i) {
        ASSERT_NE(mObjects[i], nullptr) << i;
        EXPECT_EQ(mObjects[i]->getUserObject(), reinterpret_cast<void*>(uintptr_t{i}));
    }
    const auto object = [&](RecordIndex index) { return mObjects[index]; };
    // The type numbers 1 to 22 must all turn up, so a kind that is dropped from everyKind() or
    // comes back as another type fails here with its number.
    for (uint32_t type = 1; type <= 22; ++type) {
        const bool present = std::any_of(mObjects.begin(), mObjects.end(), [&](auto* o) {
            return o && static_cast<uint32_t>(o->getType()) == type;
        });
        EXPECT_TRUE(present) << "type " << type;
    }

    auto* picture = as<VyrnImage2D>(object(at.picture));
    ASSERT_NE(picture, nullptr);
    // A PNG carries no user id, so the image gets its index as one. The group from part.m3g keeps
    // the 55 of its own file.
    EXPECT_EQ(picture->getUserID(), static_cast<int32_t>(at.picture));
    EXPECT_EQ(picture->getWidth(), 2);
    EXPECT_EQ(picture->getHeight(), 3);
    auto* part = as<VyrnGroup>(object(at.part));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getUserID(), 55);
    ASSERT_EQ(part->getChildCount(), 1U);
    EXPECT_EQ(part->getChild(0)->getUserID(), 56);
    // Index positions belong to the main file, so further objects of an external file go after
    // them, here behind the world.
    EXPECT_EQ(mObjects.back(), part->getChild(0));

    auto* image = as<VyrnImage2D>(object(at.image));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFormat(), VyrnImageBase::kRGB);
    EXPECT_EQ(image->getWidth(), 2);
    auto* appearance = as<VyrnAppearance>(object(at.appearance));
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->getLayer(), 3);
    // Comparing pointers shows that the reference leads to the very object in the list and not to
    // an equal copy.
    EXPECT_EQ(appearance->getMaterial(), object(at.material));
    EXPECT_EQ(appearance->getFog(), object(at.fog));
    EXPECT_EQ(appearance->getCompositingMode(), object(at.compositing));
    EXPECT_EQ(appearance->getPolygonMode(), object(at.polygon));
    EXPECT_EQ(appearance->getTexture(0), object(at.texture));
    EXPECT_EQ(as<VyrnCompositingMode>(object(at.compositing))->getBlending(), 64);
    EXPECT_EQ(as<VyrnPolygonMode>(object(at.polygon))->getProperty().getCulling(),
              VyrnPolygonModeProperty::kCullNone);
    EXPECT_EQ(as<VyrnFog>(object(at.fog))->getDensity(), 0.25f);
    EXPECT_EQ(as<VyrnMaterial>(object(at.material))->getShininess(), 12);
    EXPECT_EQ(as<VyrnTexture2D>(object(at.texture))->getImage(), image);
    // The record gives three colour bytes, so the top byte is masked off before comparing.
    EXPECT_EQ(as<VyrnTexture2D>(object(at.texture))->getBlendColor() & 0xFFFFFF, 0x123456U);
    EXPECT_EQ(as<VyrnBackground>(object(at.background))->getColor(), 0xFF102030);
    EXPECT_EQ(as<VyrnBackground>(object(at.background))->getImage(), image);

    auto* positions = as<VyrnVertexArray>(object(at.positions));
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->getVertexCount(), 4U);
    EXPECT_TRUE(positions->hasLayout(3, VyrnVertexArray::kShort));
    auto* buffer = as<VyrnVertexBuffer>(object(at.buffer));
    ASSERT_NE(buffer, nullptr);
    float scaleBias[4] = {};
    EXPECT_EQ(buffer->getPositions(scaleBias), positions);
    EXPECT_EQ(scaleBias[0], 0.5f);
    EXPECT_EQ(scaleBias[3], 3);
    EXPECT_EQ(as<VyrnTriangleStripArray>(object(at.strips))->getTotalLength(), 4U);

    auto* sequence = as<VyrnKeyframeSequence>(object(at.sequence));
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->getKeyframeCount(), 2U);
    float values[3] = {};
    // The return value is the keyframe's time, while its components go into the array.
    EXPECT_EQ(sequence->getKeyframe(1, values), 1000);
    EXPECT_EQ(values[2], 9);
    auto* controller = as<VyrnAnimationController>(object(at.controller));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getSpeed(), 2);
    EXPECT_EQ(controller->getWeight(), 0.5f);
    EXPECT_EQ(controller->getActiveIntervalStart(), 100);
    EXPECT_EQ(controller->getActiveIntervalEnd(), 900);
    EXPECT_EQ(controller->getReferenceSequenceTime(), 10);
    EXPECT_EQ(controller->getReferenceWorldTime(), 20);
    auto* track = as<VyrnAnimationTrack>(object(at.track));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getKeyframeSequence(), sequence);
    EXPECT_EQ(track->getController(), controller);
    EXPECT_EQ(track->getTargetProperty(), kAnimTranslation);

    auto* mesh = as<VyrnMesh>(object(at.mesh));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getUserID(), 14);
    EXPECT_EQ(mesh->getVertexBuffer(), buffer);
    EXPECT_EQ(mesh->getAppearance(0), appearance);
    ASSERT_EQ(mesh->getAnimationTrackCount(), 1U);
    EXPECT_EQ(mesh->getAnimationTrack(0), track);
    // At world time 270 the sequence is at 10 + 250 x 2 ms, and the weight halves the value.
    mesh->applyAnimation(270);
    // The y component runs from 0 to 6 over 1000 ms, so 510 ms gives 3.06 and the weight of 0.5
    // brings it to 1.53.
    EXPECT_NEAR(mesh->getTranslation().y, 0.5f * 6 * 0.51f, 1e-4);
    EXPECT_EQ(as<VyrnMorphingMesh>(object(at.morph))->getMorphTargetCount(), 1U);
    EXPECT_EQ(as<VyrnSkinnedMesh>(object(at.skinned))->getSkeleton(), object(at.skeleton));
    auto* light = as<VyrnLight>(object(at.light));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getParameters().mode, VyrnLight::kOmni);
    EXPECT_EQ(light->getParameters().intensity, 2);
    EXPECT_EQ(as<VyrnCamera>(object(at.camera))->getFieldOfView(), 60);
    EXPECT_EQ(as<VyrnSprite3D>(object(at.sprite))->getImage(), image);

    auto* bag = as<VyrnGroup>(object(at.bag));
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->getChildCount(), static_cast<uint32_t>(kBagSize));
    EXPECT_EQ(bag->getChild(kBagSize - 1)->getUserID(), 1000 + kBagSize - 1);
    auto* world = as<VyrnWorld>(object(at.world));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getActiveCamera(), object(at.camera));
    EXPECT_EQ(world->getBackground(), object(at.background));
    EXPECT_EQ(world->getChildCount(), 8U);
}

// Proves that a copy has a skeleton, bone and weights of its own, by deleting the source before
// the copy is posed and skinned.
TEST_F(M3GLoaderTest, ADuplicateOfASkinnedMeshSkinsOnWhenItsSourceGoes) {
    M3GFile file;
    VertexBufferRecord buffer;
    buffer.positions.array = file.add(VertexArrayRecord::ofShorts(3, {0, 0, 0, 2, 0, 0, 0, 2, 0}));
    TriangleStripsRecord strips;
    strips.stripLengths = {3};
    GroupRecord bone;
    bone.userId = 5;
    GroupRecord skeleton;
    skeleton.children = {file.add(bone)};
    SkinnedMeshRecord skinned;
    skinned.vertexBuffer = file.add(buffer);
    // The submesh has no appearance, which skinning does not need.
    skinned.submeshes = {{file.add(strips), kNoRecord}};
    skinned.skeleton = file.add(skeleton);
    skinned.boneRanges = {{skeleton.children[0], 0, 3, 1}};
    const RecordIndex at = file.add(skinned);
    ASSERT_TRUE(loadMemory(file.bytes()));
    auto* source = as<VyrnSkinnedMesh>(mObjects[at]);
    ASSERT_NE(source, nullptr);
    std::unique_ptr<VyrnSkinnedMesh> copy(as<VyrnSkinnedMesh>(source->createDuplicate()));
    ASSERT_NE(copy, nullptr);
    // The copied skeleton and bone are held apart from the copied mesh, since they are not in the
    // fixture's list and would otherwise be left behind.
    std::unique_ptr<VyrnGroup> copiedSkeleton(copy->getSkeleton());
    ASSERT_EQ(copy->getBoneCount(), 1U);
    std::unique_ptr<VyrnNode> copiedBone(copy->getBones()[0]);

    // The entry becomes null in the same step, so that the fixture does not delete the source a
    // second time.
    delete std::exchange(mObjects[at], nullptr);
    copiedBone->setTranslation(0, 0, 3);
    // The bone's move has to reach the world transforms before update_skin() works out the
    // vertices from them.
    copy->updateWorldTransform();
    copy->update_skin();
    const float* moved = copy->getDeformedVertexBuffer()->getFixedPositions();
    ASSERT_NE(moved, nullptr);
    // One bone with full weight carries each vertex, so all three shift by 3 along z: (2, 0, 0)
    // becomes (2, 0, 3).
    EXPECT_EQ(std::vector<float>(moved, moved + 9),
              (std::vector<float>{0, 0, 3, 2, 0, 3, 0, 2, 3}));
    const VyrnVertexArray* weights = copy->getVertexBuffer()->getBoneWeights(0);
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(copy->getVerticesBoneWeights(0), weights);
    EXPECT_EQ(weights->getDataAs<float>()[0], 1);
}

/// Deletes the references it holds when it goes.
struct ExternalTable : VyrnExtReferenceTable {
    ~ExternalTable() { removeAllWithValue(); }
};

TEST_F(M3GLoaderTest, PreloadedExternalDataStandsInForFiles) {
    ExternalTable externals;
    const Bytes png = picturePng();
    const Bytes partBytes = part().bytes();
    // The URIs must match those that everyKind() writes, as the loader finds the data by name.
    VyrnLoader::loadExternalRef(L"picture.png", png.data(), png.size(), &externals);
    VyrnLoader::loadExternalRef(L"part.m3g", partBytes.data(), partBytes.size(), &externals);
    // A second entry under one URI is not taken.
    VyrnLoader::loadExternalRef(L"part.m3g", png.data(), png.size(), &externals);
    Indices at{};
    EXPECT_TRUE(loadMemory(everyKind(at).bytes(), &externals));
    EXPECT_EQ(getLastError(), kErrNone);
    ASSERT_GT(mObjects.size(), at.part);
    // Had the second entry replaced the first, this would be an image without the id 55.
    EXPECT_EQ(mObjects[at.part]->getUserID(), 55);

    // Without the table the memory form finds no files.
    deleteObjects(mObjects);
    EXPECT_FALSE(loadMemory(everyKind(at).bytes()));
    EXPECT_EQ(takeError(), kErrNotM3G);
    EXPECT_TRUE(mObjects.empty());
}

TEST_F(M3GLoaderTest, DamagedFilesAreRefused) {
    // A header section and one section with a single group: small enough that the offsets below
    // can be worked out by hand.
    const Bytes good = referring({}).bytes();
    // The last byte is that of the last checksum.
    Bytes badChecksum = good;
    overwriteWord(badChecksum, good.size() - 4, readWord(good, good.size() - 4) ^ 0x10000000);
    Bytes cut = good;
    // Nine bytes are more than the final checksum, so part of the section's content goes too.
    cut.resize(good.size() - 9);
    // The header's total file size beyond the data, under a checksum that fits.
    Bytes oversized = good;
    overwriteWord(oversized, kHeaderFileSize, static_cast<uint32_t>(good.size() + 100));
    // The header's checksum is renewed, so that the wrong size is what gets the file refused and
    // not a bad sum.
    resum(oversized, kIdentifierSize);
    // Thirteen bytes are one more than the identifier, so the refusal rests on the content and not
    // on a lack of bytes.
    const Bytes unknown = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e', '!', '!', 0};
    // The section after the header, which ends with the two sizes, an empty text and the checksum,
    // under a scheme that does not exist.
    Bytes badScheme = good;
    // 29 + 4 + 4 + 1 + 4 = 42. The two checks below confirm it: a scheme byte of 0 stands there,
    // followed by a length that reaches exactly to the end of the file. Comparing one byte of the
    // length is enough while the section is shorter than 256 bytes.
    const size_t objects = kHeaderFileSize + 4 + 4 + 1 + 4;
    ASSERT_EQ(good[objects], 0);
    ASSERT_EQ(good.size() - objects, good[objects + 1]);
    badScheme[objects] = 2;
    resum(badScheme, objects);
    // A section that claims less than its own frame.
    Bytes tiny = good;
    // The scheme and lengths take 9 bytes and the checksum 4, so no section can be shorter than
    // 13.
    overwriteWord(tiny, objects + 1, 12);
    const std::vector<const Bytes*> damaged = {&badChecksum, &cut,       &oversized,
                                               &unknown,     &badScheme, &tiny};
    for (const Bytes* bytes : damaged) {
        EXPECT_FALSE(loadMemory(*bytes)) << bytes->size();
        EXPECT_EQ(takeError(), kErrNotM3G);
        EXPECT_TRUE(mObjects.empty());
    }
    // The file form hands over what it read, and still reports the failure.
    EXPECT_FALSE(loadFile("bad.m3g", badChecksum));
    EXPECT_EQ(takeError(), kErrMalformedData);
    // The undamaged bytes still load, so the refusals above come from the changes and leave the
    // loader usable.
    EXPECT_TRUE(loadMemory(good));
}

// Changes every byte behind the identifier in three ways and loads each result. Whether a load
// succeeds does not matter, only that it returns.
TEST_F(M3GLoaderTest, NoDamageInsideASectionCrashesTheLoader) {
    ExternalTable externals;
    const Bytes png = picturePng();
    const Bytes partBytes = part().bytes();
    VyrnLoader::loadExternalRef(L"picture.png", png.data(), png.size(), &externals);
    VyrnLoader::loadExternalRef(L"part.m3g", partBytes.data(), partBytes.size(), &externals);
    // Plain sections only, so that a changed byte is read rather than inflated.
    Indices at{};
    const Bytes good = everyKind(at, Packing::kPlain).bytes();
    std::vector<std::pair<size_t, uint32_t>> sections;
    // A length covers its whole section, so adding it to the offset lands on the next one. The
    // lengths are taken from the good file, before any of them is damaged.
    for (size_t offset = kIdentifierSize; offset < good.size();) {
        const uint32_t length = readWord(good, offset + 1);
        sections.emplace_back(offset, length);
        offset += length;
    }
    int loaded = 0;
    for (size_t i = kIdentifierSize; i < good.size(); ++i) {
        // The three masks flip the lowest bit, the highest bit and all bits, which gives small
        // steps, sign changes and large values.
        for (const uint8_t change : {0x01, 0x80, 0xFF}) {
            Bytes damaged = good;
            damaged[i] ^= change;
            for (const auto& [offset, length] : sections) {
                // A change inside a section gets a fitting checksum, so the parser sees it. A
                // change in the last four bytes is left as it is and tests the checksum itself.
                if (i >= offset && i < offset + length - 4) {
                    resum(damaged, offset, length);
                }
            }
            loaded += loadMemory(damaged, &externals);
            // Objects and error are cleared after each round, so that one load's leavings cannot
            // affect the next.
            deleteObjects(mObjects);
            setLastError(kErrNone);
        }
    }
    // Some changes leave a file that still makes sense; most do not.
    EXPECT_GT(loaded, 0);
    EXPECT_TRUE(loadMemory(good, &externals));
}

TEST_F(M3GLoaderTest, FilesThatReferToThemselvesAreRefused) {
    mFolder.write("self.m3g", referring({"self.m3g"}).bytes());
    mFolder.write("a.m3g", referring({"b.m3g"}).bytes());
    mFolder.write("b.m3g", referring({"c.m3g"}).bytes());
    mFolder.write("c.m3g", referring({"a.m3g"}).bytes());
    // The third case is no loop but a name of 300 characters that leads to no file.
    mFolder.write("long.m3g", referring({std::string(300, 'x')}).bytes());
    for (const char* name : {"self.m3g", "a.m3g", "long.m3g"}) {
        EXPECT_FALSE(mLoader->load(name, &mObjects)) << name;
        EXPECT_NE(takeError(), kErrNone);
        deleteObjects(mObjects);
    }
    // With c referring to nothing the loop is open, and the same a.m3g that failed before now
    // loads.
    mFolder.write("c.m3g", referring({}).bytes());
    EXPECT_TRUE(mLoader->load("a.m3g", &mObjects));
    // b stands for the first object of its own that nothing refers to, which is c's group; b's
    // own group follows a's objects.
    ASSERT_EQ(mObjects.size(), 2U + 3U);
    EXPECT_EQ(mObjects[3]->getType(), Object3DType::kGroup);
}

TEST_F(M3GLoaderTest, APngBufferIsOneImage) {
    ASSERT_TRUE(loadMemory(picturePng()));
    ASSERT_EQ(mObjects.size(), 3U);
    auto* image = as<VyrnImage2D>(mObjects[2]);
    ASSERT_NE(image, nullptr);
    // A bare picture is treated like a file with one object: it sits at index 2 and takes that as
    // its user id.
    EXPECT_EQ(image->getUserID(), 2);
    EXPECT_EQ(image->getHeight(), 3);
}

TEST_F(M3GLoaderTest, ReferencesReachOnlyEarlierObjects) {
    // Indices 0 and 1 mean no object and raise no error. From 2 on, an index that has not been
    // loaded yet is an error.
    EXPECT_EQ(mLoader->getObjectByIndex(0), nullptr);
    EXPECT_EQ(mLoader->getObjectByIndex(1), nullptr);
    EXPECT_EQ(getLastError(), kErrNone);
    EXPECT_EQ(mLoader->getObjectByIndex(2), nullptr);
    EXPECT_EQ(takeError(), kErrReferenceAhead);

    // A group that names itself as its child.
    M3GFile file;
    GroupRecord group;
    // The group is itself object 2, which is not yet in the table while its children are being
    // read.
    group.children = {2};
    file.add(group);
    EXPECT_FALSE(loadMemory(file.bytes()));
    takeError();

    // A track without a sequence.
    M3GFile trackless;
    trackless.add(AnimationTrackRecord());
    EXPECT_FALSE(loadMemory(trackless.bytes()));
    takeError();
}

TEST_F(M3GLoaderTest, KeyframeSequencesThatCannotBeSampledAreRefused) {
    // Starts from a sequence that loads and spoils one thing in it, so that a refusal can be put
    // down to that change.
    const auto withSequence = [](auto change) {
        KeyframeSequenceRecord sequence(KeyframeSequenceRecord::kSlerp,
                                        {{0, {0, 0, 0, 1}}, {500, {0, 0, 1, 0}}});
        sequence.duration = 1000;
        change(sequence);
        M3GFile file;
        file.add(sequence);
        return file.bytes();
    };
    EXPECT_TRUE(loadMemory(withSequence([](auto&) {})));
    deleteObjects(mObjects);
    // Two keyframes allow the indices 0 and 1, so a last index of 2 or a first of -1 falls
    // outside. A duration of 0 leaves the keyframe at 500 beyond the end.
    const Bytes refused[] = {
        withSequence([](auto& s) { s.validLast = 2; }),
        withSequence([](auto& s) { s.validFirst = -1; }),
        withSequence([](auto& s) {
            // Slerp works on quaternions, so keyframes of three components do not fit it.
            s.keyframes = {{0, {0, 0, 1}}, {500, {0, 1, 0}}};
        }),
        withSequence([](auto& s) { s.encoding = 3; }),
        withSequence([](auto& s) { s.interpolation = KeyframeSequenceRecord::kCubic; }),
        withSequence([](auto& s) { s.repeatMode = 194; }),
        withSequence([](auto& s) { s.duration = 0; }),
    };
    for (const Bytes& bytes : refused) {
        // The distance from the start of the array is the position of the case, which names it in
        // a failure.
        EXPECT_FALSE(loadMemory(bytes)) << &bytes - refused;
        takeError();
        EXPECT_TRUE(mObjects.empty());
    }
}

TEST_F(M3GLoaderTest, RootsAreWhatNothingRefersTo) {
    M3GFile file;
    GroupRecord child;
    const RecordIndex childIndex = file.add(child);
    MaterialRecord material;
    const RecordIndex materialIndex = file.add(material);
    AppearanceRecord appearance;
    appearance.material = materialIndex;
    file.add(appearance);
    WorldRecord world;
    world.userId = 7;
    world.children = {childIndex};
    file.add(world);
    mFolder.write("roots.m3g", file.bytes());
    VyrnObjectList roots = mLoader->loadRoots("roots.m3g");
    // The appearance is not held by the world, so it stands alone too.
    ASSERT_EQ(roots.size(), 2U);
    // Roots keep their order in the file, where the appearance was written before the world.
    EXPECT_EQ(roots[0]->getType(), Object3DType::kAppearance);
    EXPECT_EQ(roots[1]->getUserID(), 7);
    // The others are reached through the roots alone.
    delete as<VyrnAppearance>(roots[0])->getMaterial();
    delete as<VyrnWorld>(roots[1])->getChild(0);
    deleteObjects(roots);
    // A file that is not there gives an empty list, and the error it leaves is taken afterwards.
    EXPECT_TRUE(mLoader->loadRoots("absent.m3g").empty());
    takeError();
}

} // namespace
