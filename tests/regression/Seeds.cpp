/*
 * Builds the list of sound inputs from which the hostile runs start, each a kind and its bytes.
 * The model and M3G seeds share one scene: addScene() is a template that fills either file type
 * with the same records, and modelSeed() and m3gSeed() then add what is particular to their
 * format. Clips, pictures and the texts from scene_files join them in seedInputs(). A record
 * refers to others by the index that add() returned, so the parts are added first and the world
 * last.
 */
#include "Seeds.h"

#include "ModelWriter/M3GFile.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/Shapes.h"
#include "SceneFiles.h"
#include "support/ImageFiles.h"

namespace {

/// A sequence and a track that turn and move whatever they are given to.
template <typename File>
RecordIndex addTurn(File& file) {
    // The keys are quaternions about the y axis: no turn, a quarter turn at 500 ms and a half turn
    // at 1000 ms. The loop then starts again from no turn.
    KeyframeSequenceRecord turn(
        KeyframeSequenceRecord::kSlerp,
        {{0, {0, 0, 0, 1}}, {500, {0, 0.7071f, 0, 0.7071f}}, {1000, {0, 1, 0, 0}}});
    turn.repeatMode = KeyframeSequenceRecord::kLoop;
    turn.duration = 1000;
    AnimationControllerRecord controller;
    // The controller runs the sequence faster than the clock, so one round of 1000 ms takes about
    // 667 ms.
    controller.speed = 1.5f;
    AnimationTrackRecord track;
    track.sequence = file.add(turn);
    track.controller = file.add(controller);
    track.property = AnimationTrackRecord::kOrientation;
    return file.add(track);
}

/// What both formats share: modes, a material, strips over short positions, a camera and a light.
template <typename File>
WorldRecord addScene(File& file) {
    CompositingModeRecord compositing;
    compositing.blending = CompositingModeRecord::kAlpha;
    PolygonModeRecord polygon;
    // With no culling, the square still shows when its track turns its back to the camera.
    polygon.culling = PolygonModeRecord::kCullNone;
    MaterialRecord material;
    material.shininess = 12;
    AppearanceRecord appearance;
    appearance.compositingMode = file.add(compositing);
    appearance.polygonMode = file.add(polygon);
    appearance.material = file.add(material);
    const RecordIndex look = file.add(appearance);

    VertexBufferRecord buffer;
    // The stored shorts are scaled by 0.25 and then shifted: 0 becomes -1 and 9 becomes 9 * 0.25 -
    // 1 = 1.25 in x and y. The twelve numbers make four corners, in the order in which one strip
    // of four covers the square with two triangles.
    buffer.positions = {
        file.add(VertexArrayRecord::ofShorts(3, {0, 0, 0, 9, 0, 0, 0, 9, 0, 9, 9, 0})),
        0.25f,
        {-1, -1, 0}};
    TriangleStripsRecord strips;
    strips.stripLengths = {4};
    MeshRecord mesh;
    mesh.userId = 14;
    mesh.vertexBuffer = file.add(buffer);
    mesh.submeshes = {{file.add(strips), look}};
    mesh.animationTracks = {addTurn(file)};

    GroupRecord group;
    group.userId = 2;
    group.translation = {0.5f, 0, 0};
    group.children = {file.add(mesh)};
    CameraRecord camera;
    camera.fieldOfView = 60;
    camera.translation = {0, 0, 4};
    LightRecord light;
    light.mode = LightRecord::kOmni;
    WorldRecord world;
    // A braced list is evaluated from left to right, so the camera's index is the second, which
    // the next line relies on. Callers append further children at the end, which leaves it in
    // place.
    world.children = {file.add(group), file.add(camera), file.add(light)};
    world.activeCamera = world.children[1];
    // The world is returned without being added, because the callers still give it more children
    // or a background.
    return world;
}

Bytes modelSeed(StreamVersion version, Packing packing) {
    ModelFile model(version);
    WorldRecord world = addScene(model);
    // Only version two gets the ball with a shader; the version one seed holds just the shared
    // scene.
    if (version == StreamVersion::kTwo) {
        MeshRecord ball =
            addGeometry(model, sphereShape(1, 8, 4), addFlatShader(model, {1, 0.5f, 0, 1}));
        ball.userId = 7;
        world.children.push_back(model.add(ball));
    }
    model.add(world);
    return model.bytes(packing);
}

// The sequences differ in interpolation and in width: three components for translation and scale,
// one for alpha. The scale steps at 300 ms and loops at 600 ms, so each of its two values holds
// for half of a round.
Bytes clipSeed() {
    ModelFile clip;
    AnimationControllerRecord controller;
    controller.weight = 0.75f;
    clip.add(controller);
    KeyframeSequenceRecord move(KeyframeSequenceRecord::kSpline,
                                {{0, {0, 0, 0}}, {400, {1, 2, 3}}, {1000, {-1, 0, 2}}});
    move.duration = 1000;
    clip.addTrack(2, AnimationTrackRecord::kTranslation, move);
    KeyframeSequenceRecord step(KeyframeSequenceRecord::kStep, {{0, {1, 1, 1}}, {300, {2, 1, 2}}});
    step.repeatMode = KeyframeSequenceRecord::kLoop;
    step.duration = 600;
    clip.addTrack(3, AnimationTrackRecord::kScale, step);
    KeyframeSequenceRecord cubic(KeyframeSequenceRecord::kCubic,
                                 {{0, {0}, {0.5f}, {0.25f}}, {1000, {1}}});
    cubic.duration = 1000;
    clip.addTrack(4, AnimationTrackRecord::kAlpha, cubic);
    return clip.bytes();
}

Bytes m3gSeed(Packing packing) {
    M3GFile file;
    file.setAuthoringField("seed");
    file.startSection(packing);
    ImageRecord image;
    image.format = ImageRecord::kRgb;
    image.width = 2;
    image.height = 2;
    // Four pixels of three bytes each make 12 bytes, which has to follow any change to the size or
    // the format.
    image.pixels = Bytes(12, 0x80);
    TextureRecord texture;
    texture.image = file.add(image);
    WorldRecord world = addScene(file);
    BackgroundRecord background;
    background.color = 0xFF102030;
    world.background = file.add(background);
    Sprite3DRecord sprite;
    sprite.image = texture.image;
    world.children.push_back(file.add(sprite));
    file.add(world);
    return file.bytes();
}

// Only the first of the three colours has a transparency entry; PNG lets that list be shorter than
// the palette and takes the rest as opaque. The samples i % 3 stay within the palette, and as a
// row of 5 is no multiple of 3, the first row is 0 1 2 0 1 and the second 2 0 1 2 0.
PngSource paletteSource() {
    PngSource source;
    source.width = 5;
    source.height = 3;
    source.colour = PngColour::kPalette;
    source.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    source.transparency = {128};
    for (int i = 0; i < source.width * source.height; ++i) {
        source.samples.push_back(static_cast<uint16_t>(i % 3));
    }
    return source;
}

} // namespace

std::vector<SeedInput> seedInputs() {
    // JPEG codes blocks of 8 by 8, so the 16 by 8 picture fills whole blocks while the 9 by 9 one
    // runs a single pixel into the next block in both directions.
    std::vector<SeedInput> seeds = {
        {InputKind::kModel, modelSeed(StreamVersion::kOne, Packing::kPlain)},
        {InputKind::kModel, modelSeed(StreamVersion::kTwo, Packing::kPlain)},
        {InputKind::kModel, modelSeed(StreamVersion::kTwo, Packing::kPacked)},
        {InputKind::kClip, clipSeed()},
        {InputKind::kM3G, m3gSeed(Packing::kPlain)},
        {InputKind::kM3G, m3gSeed(Packing::kPacked)},
        {InputKind::kPng, encodePng(paletteSource())},
        {InputKind::kJpeg, encodeJpeg(smoothPicture(16, 8, 3))},
        {InputKind::kJpeg, encodeJpeg(smoothPicture(9, 9, 1), JpegKind::kProgressive)},
        {InputKind::kBmp, encodeBmp(noisyPicture(5, 3, 3))},
        {InputKind::kTga, encodeTga(noisyPicture(4, 3, 4))},
        {InputKind::kTga, encodeTga(noisyPicture(3, 5, 3))},
    };
    for (const int channels : {1, 2, 3, 4}) {
        seeds.push_back({InputKind::kPng, encodePng(noisyPicture(7, 4, channels))});
    }
    // An interlaced PNG is stored in seven passes, the third of which begins at row 4. This
    // picture has three rows, so that pass is empty.
    PngSource interlaced = paletteSource();
    interlaced.interlaced = true;
    seeds.push_back({InputKind::kPng, encodePng(interlaced)});
    PvrHeader pvr;
    pvr.width = 4;
    pvr.height = 4;
    pvr.hasAlpha = true;
    seeds.push_back({InputKind::kPvr, encodePvr(pvr, noisyPicture(4, 4, 4).pixels)});
    for (const InputKind kind : {InputKind::kScene, InputKind::kThemes, InputKind::kItems}) {
        for (const std::string& text : scene_files::seeds(kind)) {
            // The text is copied as bytes without a closing zero, so a reader has to go by the
            // size.
            seeds.push_back({kind, Bytes(text.begin(), text.end())});
        }
    }
    return seeds;
}
