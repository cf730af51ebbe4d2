/*
 * Drives the engine through a seeded random sequence of operations on a real offscreen GL context
 * and records the steps and faults in a report. runObjectOps starts a run, which writes the model
 * files, creates the context, installs the engine, draws weighted operations from a table, and
 * finally deletes the pool and removes the engine. Operations share a pool of entries naming what
 * the run must delete. Before a deletion the pool is scanned for references whose target does not
 * unlink itself, and an object still held by one stays. The context has to exist before the engine
 * is installed and has to outlive its removal.
 */
#include "ObjectOpsGL.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationPlayer.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Animation/VyrnModelInfo.h"
#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnMaterial.h"
#include "Core/VyrnError.h"
#include "Effects/EmitterParams.h"
#include "Effects/VyrnBillboard.h"
#include "Effects/VyrnCustomWidget.h"
#include "Effects/VyrnEffectManager.h"
#include "Effects/VyrnParticleEmitter.h"
#include "Effects/VyrnParticleServer.h"
#include "Effects/VyrnSprite2D.h"
#include "Effects/VyrnSprite3D.h"
#include "Effects/VyrnWaterEffect.h"
#include "Effects/VyrnWidget.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnCluster.h"
#include "Geometry/VyrnJointCluster.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/Shapes.h"
#include "OffscreenContext.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnLight.h"
#include "Scene/VyrnRayIntersection.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnBindCode.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnShaderUniforms.h"
#include "Shader/VyrnVertexShader.h"
#include "support/CountingPorting.h"

// A sanitizer that stops the process can say what it was doing first.
#if defined(__SANITIZE_ADDRESS__)
#define OBJECT_OPS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the sanitizer with a macro of its own, while Clang answers through __has_feature.
// That call sits in a nested #if because a compiler without __has_feature could not parse it in
// the #elif line itself.
#define OBJECT_OPS_SANITIZED 1
#endif
#endif
#if defined(OBJECT_OPS_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The side in pixels of the offscreen surface and of the device dimensions given to the renderer.
// The random positions and sizes of sprites, widgets and viewports are scaled by it too, so that
// ordinary values land on or near the surface.
constexpr int kSide = 32;
/// Beyond this many live objects only operations that make none are chosen.
constexpr size_t kMostObjects = 96;

/// The run in progress, for the sanitizers' last words.
uint64_t gSeed = 0;
// Points at the report local to runObjectOps while a run is in progress and is null otherwise.
// printSteps relies on the null to know that there is nothing to print.
const OpsReport* gReport = nullptr;
// The name of the operation being run. Operations mostly record their step after the engine call,
// so a crash inside the call would not appear among the steps; this name fills the gap.
const char* gOperation = "";

// Runs as the sanitizer's death callback, when the process is about to end and the report can no
// longer be returned. It is marked as possibly unused because a build without the sanitizer does
// not refer to it.
[[maybe_unused]] void printSteps() {
    if (!gReport) {
        return;
    }
    std::fprintf(stderr, "%sstopped in the next operation, %s\n", describe(gSeed, *gReport).c_str(),
                 gOperation);
}

/// What the pool holds. Nodes and other engine objects are told apart by their class number.
enum class Kind { kObject, kSprite, kModel, kClip, kPlayer, kEffect, kEmitter, kCustomWidget };

// One record of the pool. The kind tells which one of the pointers is set; an emitter sets none of
// them and is known by emitterId. Entries live by value in a vector, so a pointer or reference to
// one is good only until the next entry is added or erased. Code that adds entries in between
// keeps the id or the object's address instead.
struct Entry {
    // Counted up from 1 and not reused within a run, even after a tear-down. That leaves 0 free to
    // mean "no source" in the source field and "no object" as the result of addObject.
    uint32_t id;
    // Left without an initial value: add() sets it before the entry reaches the pool.
    Kind kind;
    VyrnObject3D* object = nullptr;
    VyrnSprite2D* sprite = nullptr;
    VyrnModelInfo* model = nullptr;
    VyrnAnimInfo* clip = nullptr;
    VyrnAnimationPlayer* player = nullptr;
    VyrnEffect* effect = nullptr;
    VyrnCustomWidget* customWidget = nullptr;
    /// An emitter is the particle server's, which deletes it when it is over: it is found by id.
    int32_t emitterId = -1;
    /// An array that a vertex buffer adopted, and the role that owns it: 0 positions, 1 colours,
    /// 2 normals, 3 and 4 the texture units.
    VyrnVertexBuffer* owner = nullptr;
    // An index into the roles array that dropLostArrays and adoptArray build, so those two arrays
    // must keep the same order. It stays -1 as long as owner is null.
    int32_t ownedRole = -1;
    /// For a model or clip duplicate: the record it was copied from, which must outlive it.
    uint32_t source = 0;
    /// For a clip: the models that it was connected to last.
    std::set<uint32_t> connectedTo;
    /// What the entry borrows that no getter shows: a cluster's arrays. Its meshes may go first.
    std::vector<const void*> borrowed;
};

// makeTrack draws the property independently of the keyframe sequence, so a sequence may well have
// a component count that does not suit the property it is attached to.
const int32_t kProperties[] = {
    kAnimAlpha,        kAnimOrientation,      kAnimScale,        kAnimTranslation,
    kAnimVisibility,   kAnimFieldOfView,      kAnimMorphWeights, kAnimDiffuseColor,
    kAnimTranslationX, kAnimActiveAppearance, kAnimPickability,  kAnimCrop};

const VyrnImageBase::e_component_type kFormats[] = {
    VyrnImageBase::kAlpha,    VyrnImageBase::kLuminance, VyrnImageBase::kLuminanceAlpha,
    VyrnImageBase::kRGB,      VyrnImageBase::kRGBA,      VyrnImageBase::kRGB565,
    VyrnImageBase::kRGBA5551, VyrnImageBase::kRGBA4444};

// The last of each kind does not compile, and the textured fragment shader links only with the
// textured vertex shader.
const char* const kVertexSources[] = {
    "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
    "void main() { gl_Position = u_modelViewProjection * a_position; }\n",
    "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\nattribute vec2 a_texcoord;\n"
    "varying vec2 v_texcoord;\n"
    "void main() { v_texcoord = a_texcoord; gl_Position = u_modelViewProjection * a_position; }\n",
    "attribute vec4 a_position;\nvoid main() { gl_Position = a_nothing; }\n"};
const char* const kFragmentSources[] = {
    "precision mediump float;\nuniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n",
    "precision mediump float;\nuniform sampler2D u_texture;\nvarying vec2 v_texcoord;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texcoord); }\n",
    "void main() { gl_FragColor = nothing; }\n"};

// Of these, a_position is declared by the vertex shaders above; the other three names match no
// attribute in them, so a buffer can carry attributes that the linked program does not have.
const char* const kAttributeNames[] = {"a_position", "a_normal", "a_extra", "a_weights"};
// writeFiles saves the first three but not missing.clp, so loading that one takes the failure
// path. loadClip and usePlayer both count on a failed load being an ordinary outcome.
const char* const kClipFiles[] = {"x.clp", "turn.clp", "other.clp", "missing.clp"};

/// Numbers at the ends of their ranges, for the effects' sizes, positions, crops and times.
const int32_t kLimitIntegers[] = {
    0, 1, -1, kSide, INT32_MAX, INT32_MIN, 0x40000000, -0x40000000, INT32_MAX / 2 + 1};
const float kLimitFloats[] = {0, 1, -1, 1e-30f, 1e30f, FLT_MAX, -FLT_MAX, INFINITY, -INFINITY, NAN};

// Serves name() for objects that the pool does not hold. Addresses differ from run to run, so a
// step that contains one is not identical when the same seed is replayed.
std::string hex(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

/// Writes the model and clip files that the model operations read.
void writeFiles(const std::string& folder) {
    // In the tree built here the mesh has user id 2 and the empty group user id 3. The clips
    // further down add their tracks for the same numbers 2 and 3, which is how they find something
    // to move in this model.
    ModelFile model;
    MeshRecord quad = addGeometry(model, quadShape(1, 1));
    quad.userId = 2;
    GroupRecord other;
    other.userId = 3;
    GroupRecord root;
    root.userId = 1;
    // Children are added before their parent because the parent stores the record indices that
    // add() returns. The same bottom-up order holds for the joints file below.
    root.children = {model.add(quad), model.add(other)};
    model.add(root);
    model.save(folder + "model.my");

    // Two keys, the origin at time 0 and (1, 2, 0) at time 500. With linear interpolation time 250
    // gives (0.5, 1, 0). The sequence is used in all three clip files.
    KeyframeSequenceRecord along(KeyframeSequenceRecord::kLinear,
                                 {{0, {0, 0, 0}}, {500, {1, 2, 0}}});
    along.duration = 500;
    ModelFile x;
    x.addTrack(2, AnimationTrackRecord::kTranslation, along);
    x.save(folder + "x.clp");

    // Neighbouring keys are quaternions with a dot product of 0, so each of the two segments is a
    // half turn. The last key lies at 600, which is also the duration at which the loop starts
    // over.
    KeyframeSequenceRecord turn(KeyframeSequenceRecord::kSlerp,
                                {{0, {0, 0, 0, 1}}, {300, {0, 0, 1, 0}}, {600, {0, 1, 0, 0}}});
    turn.duration = 600;
    turn.repeatMode = KeyframeSequenceRecord::kLoop;
    // The clips overlap on purpose of coverage: x.clp moves id 2, this one turns id 2 and moves id
    // 3, and other.clp moves id 3. Connecting two of them to one model can therefore have them
    // compete for a node.
    ModelFile spin;
    spin.addTrack(2, AnimationTrackRecord::kOrientation, turn);
    spin.addTrack(3, AnimationTrackRecord::kTranslation, along);
    spin.save(folder + "turn.clp");

    ModelFile away;
    away.addTrack(3, AnimationTrackRecord::kTranslation, along);
    away.save(folder + "other.clp");

    // A rigid joint over a smooth one, and a cluster, all moving vertices of one mesh.
    ModelFile joints;
    // Adds a single-component 16-bit array to the file and returns its record index, ready to be
    // placed in an entry of a cluster.
    const auto shorts = [&](const std::vector<int>& values) {
        return joints.add(VertexArrayRecord::ofShorts(1, values));
    };
    VertexBufferRecord buffer;
    // Four vertices, (0,0,0), (8,0,0), (0,8,0) and (8,8,0). The scale of 0.5 below makes them a
    // square with a side of 4, and the one strip of length 4 covers it with two triangles.
    buffer.positions.array =
        joints.add(VertexArrayRecord::ofShorts(3, {0, 0, 0, 8, 0, 0, 0, 8, 0, 8, 8, 0}));
    buffer.positions.scale = 0.5f;
    TriangleStripsRecord strips;
    strips.stripLengths = {4};
    MeshRecord mesh;
    mesh.userId = 4;
    mesh.vertexBuffer = joints.add(buffer);
    mesh.submeshes = {{joints.add(strips), kNoRecord}};
    const RecordIndex meshIndex = joints.add(mesh);
    // The lists of an entry follow the order that addNode takes: weights, joints, indices, counts.
    // Here the counts 1 and 2 split the indices 2, 3, 1 into a first run holding mesh vertex 2 and
    // a second holding 3 and 1. A smooth joint has no joint list, hence kNoRecord.
    JointClusterRecord smooth;
    smooth.rigid = false;
    smooth.translation = {0, 1, 0};
    smooth.entries = {{meshIndex, shorts({40000, 20000}), kNoRecord, shorts({2, 3, 1}),
                       joints.add(VertexArrayRecord::ofBytes(1, {1, 2}))}};
    // The rigid joint does carry a joint list. Its counts of 1 and 1 give mesh vertices 0 and 1,
    // so vertex 1 is moved both by this joint and by the smooth one below it.
    JointClusterRecord rigid;
    rigid.translation = {1, 0, 0};
    rigid.orientation = {0, 0, 1, 0};
    rigid.children = {joints.add(smooth)};
    rigid.entries = {{meshIndex, shorts({65535, 0}), shorts({0, 1}), shorts({0, 1}),
                      joints.add(VertexArrayRecord::ofBytes(1, {1, 1}))}};
    // An entry without weights that lists vertex 3 alone. The smooth joint lists vertex 3 as well,
    // so two kinds of deformer write the same vertex of the shared mesh.
    ClusterRecord cluster;
    cluster.translation = {0, 0, 1};
    cluster.entries = {{meshIndex, kNoRecord, shorts({3})}};
    GroupRecord top;
    top.userId = 5;
    // The smooth joint is missing from this list because it hangs below the rigid one. The mesh is
    // a sibling of its deformers.
    top.children = {joints.add(rigid), joints.add(cluster), meshIndex};
    joints.add(top);
    joints.save(folder + "joints.my");
}

// An operation returns true when it did something worth a step, including an engine call that was
// refused, and false when the pool had nothing suitable or the draw could not be used. After
// false, run() takes back the steps it recorded and draws again. An operation that has already
// added objects must therefore return true, or the log would lose the steps that name them.
class ObjectOps {
public:
    ObjectOps(uint64_t seed, const std::string& folder, uint32_t open, OpsReport& report)
        : mRandom(seed), mFolder(folder), mOpen(open), mReport(report) {}

    void run(int32_t count);

private:
    using Operation = bool (ObjectOps::*)();
    // One row of the table that run() draws from. The name appears in GL faults and in the
    // sanitizer's last words; the weight is relative to the sum over the table.
    struct OperationEntry {
        const char* name;
        uint32_t weight;
        Operation run;
        // Rows with this set are passed over once the pool holds kMostObjects entries. The check
        // comes before the operation, so one that adds several entries, such as makeSkinnedRig,
        // can carry the pool past that number.
        bool makes;
    };
    static const OperationEntry kOperations[];

    // Set-up and checks.
    bool install();
    void uninstall();
    void setUpRenderer();
    void step(const std::string& text) { mReport.steps.push_back(text); }
    // With steps recorded, the number quoted is the index of the latest one, the same index that
    // describe() prints in front of it. An operation that reports a fault before its own step is
    // thus placed after the step before it.
    void fault(const std::string& text) {
        mReport.faults.push_back("after step " + std::to_string(mReport.steps.size() - 1) + ": " +
                                 text);
    }
    // Clears the engine's last error. Refusals are expected here, and without this an error left
    // by one operation would still be set when the next one starts.
    void takeError() { setLastError(kErrNone); }
    bool isOpen(OpsOpenFault fault) const { return (mOpen & fault) != 0; }
    void checkGL(const char* where);

    // The pool.
    Entry& add(Kind kind);
    uint32_t addObject(VyrnObject3D* object);
    /// Adds `object` and what it brought along that the caller owns: the copies of a tree.
    uint32_t addTree(VyrnObject3D* object);
    // Looks an address up among objects, sprites, models, clips and players. Effects, custom
    // widgets and emitters are not found this way.
    Entry* find(const void* object);
    std::string name(const void* object);
    std::string name(const Entry& entry) { return "#" + std::to_string(entry.id); }
    template <typename Predicate>
    Entry* pick(Predicate matches);
    Entry* pickType(Object3DType type);
    Entry* pickNode();
    Entry* pickGroup();
    Entry* pickMesh();
    /// Mostly one that has positions.
    VyrnVertexBuffer* pickBuffer();
    /// A vertex array that nothing owns.
    Entry* pickFreeArray();
    // The cast rests on the class number: the requested type must be T or a class derived from it,
    // as with VyrnIndexBuffer for kTriangleStripArray. Returns null when the pool has none of that
    // type, which callers either pass on to the engine or turn into a false result.
    template <typename T>
    T* pickAs(Object3DType type) {
        Entry* entry = pickType(type);
        return entry ? static_cast<T*>(entry->object) : nullptr;
    }
    /// Mostly one of that layout, when there is one; a size of 0 takes any.
    VyrnVertexArray* maybeArray(uint32_t components = 0, uint32_t size = 0);

    // Who may go.
    /// The textures and the bound objects of a uniform set, all borrowed.
    template <typename Visit>
    static void forEachUniformReference(const VyrnShaderUniforms* uniforms, Visit visit);
    /// The arrays that a buffer a mesh copied for itself shares with the buffer it copied.
    template <typename Visit>
    static void visitSharedAttributes(const VyrnVertexBuffer* copy, Visit visit);
    /// Calls `visit(target, blocking)` for every object that the entry refers to; a blocking
    /// reference is one whose target does not unlink itself when destroyed.
    template <typename Visit>
    void forEachReference(const Entry& entry, Visit visit);
    std::map<const void*, int> blockingReferences();
    bool mayDelete(const Entry& entry, const std::map<const void*, int>& blocking);
    void destroy(Entry& entry);
    void dropLostArrays();
    /// Breaks a ring of references by letting go of what a node aligns to or a uniform follows;
    /// false when there is none.
    bool unlinkOne();
    bool deleteAll();

    // Operations.
    bool makeGroup();
    bool makeMesh();
    bool makeSkinnedMesh();
    bool makeMorphingMesh();
    bool makeWorld();
    bool makeCamera();
    bool makeBillboard();
    bool makeCluster();
    bool makeJointCluster();
    bool makeLight();
    bool makeBackground();
    bool addJointNode();
    bool makeArray();
    bool makeBuffer();
    bool makeStrips();
    bool makeAppearance();
    bool makeMaterial();
    bool makeTexture();
    bool makeImage();
    bool makeSequence();
    bool makeController();
    bool makeTrack();
    bool makeSprite();
    /// Adds the shader to the pool and says so.
    VyrnObject3D* newShader(bool vertex);
    bool makeShader();
    bool makeProgram();
    bool makeUniforms();
    bool makeShaderAppearance();
    bool changeShaders();
    bool deleteOne();
    bool addChild();
    bool removeChild();
    bool duplicate();
    bool setMeshParts();
    bool initDeformed();
    bool setBufferArrays();
    bool setAttribute();
    bool adoptArray();
    bool setBoneInfluences();
    bool setBones();
    bool setMorphWeights();
    bool addClusterNode();
    bool writeArray();
    bool setAppearanceParts();
    bool setTextureImage();
    bool replaceSubImage();
    bool changeImage();
    bool addTrack();
    bool removeTrack();
    bool setController();
    bool setTiming();
    bool setCamera();
    bool moveNode();
    bool alignNode();
    bool billboardNode();
    bool pickRay();
    bool animate();
    bool drawFrame();
    bool drawSprites();
    bool setUpAgain();
    bool loseContext();
    bool tearDown();
    bool loadModel();
    bool duplicateModel();
    bool loadClip();
    bool duplicateClip();
    bool connectClip();
    bool disconnectClip();
    bool animateModel();
    bool makePlayer();
    bool usePlayer();

    // Deformers whose arrays fit, so that their entries are taken and move vertices.
    /// A new array of `values`, which are raw values of that size, in the pool.
    template <typename T>
    VyrnVertexArray* newArray(uint32_t components, const std::vector<T>& values);
    /// A mesh with 16-bit positions and a deformed buffer that deformers can write, mostly one
    /// of the pool's; null when the one picked cannot be deformed.
    VyrnMesh* deformableMesh();
    bool fitClusterNode();
    bool fitJointNode();
    bool makeSkinnedRig();
    bool loadJoints();
    // Effects, with numbers at their limits.
    /// Mostly a small number, now and then one of kLimitIntegers.
    int32_t limitInteger(int32_t low, int32_t high);
    float limitFloat(float span);
    VyrnCrop limitCrop();
    /// The numbers, one space before each.
    static std::string numbers(std::initializer_list<int64_t> values);
    VyrnParticleEmitter* emitterOf(const Entry& entry) const;
    /// Forgets the emitters that the server has deleted.
    void dropFinishedEmitters();
    bool makeWater();
    bool makeEmitter();
    bool makeSprite3D();
    bool makeWidget();
    bool makeCustomWidget();
    bool useEffectManager();
    bool useEmitters();
    bool changeSprite3D();
    bool changeWidget();
    bool drawCustomWidget();
    /// Transforms, cameras, rotations and viewports at the ends of their ranges.
    bool setLimits();

    // Links that outlive what they name, and the objects that a mesh is handed.
    bool handAppearance();
    bool deleteLinked();

    // The random choices of a run come from this one generator. Adding, removing or reordering a
    // draw anywhere therefore changes what an existing seed does from that point on.
    OpsRandom mRandom;
    std::string mFolder;
    uint32_t mOpen;
    // Refers to the caller's report, which must outlive this object. Steps and faults are written
    // straight into it, so they are there for the death callback if the process is stopped.
    OpsReport& mReport;
    // The engine is given the bare pointer in install() and uses it until vyrnUnsetPorting.
    // uninstall() reads the log and the counters from it afterwards, and only then frees it.
    std::unique_ptr<CountingPorting> mPorting;
    OffscreenContext mContext;
    // Kept in the order of addition, which together with the seed decides what pick() returns.
    // destroy() works out an entry's index from its address, which depends on the entry being an
    // element of this vector.
    std::vector<Entry> mEntries;
    /// Positions bound by setPositionsPTR, which the buffer does not observe.
    std::set<std::pair<const VyrnVertexBuffer*, const VyrnVertexArray*>> mUnobserved;
    // Not reset by tearDown, so ids stay unique across the engine's removal and reinstallation.
    uint32_t mNextId = 1;
    // The world time handed to animation, clips and controllers. It grows by a random 0 to 200
    // before an operation is tried, also when that try then finds nothing to do, and it does not
    // go back.
    int32_t mTime = 0;
    /// The widgets among the objects.
    std::set<const VyrnObject3D*> mWidgets;
};

// The weights steer the mix; delete has the largest, 14, which works against the many rows that
// add objects. A draw walks the rows from the top: 13 loses 6 for makeGroup and 6 for makeMesh,
// and the remaining 1 is below the 2 of makeSkinnedMesh. Changing a weight or the order of rows
// changes what existing seeds do.
const ObjectOps::OperationEntry ObjectOps::kOperations[] = {
    {"makeGroup", 6, &ObjectOps::makeGroup, true},
    {"makeMesh", 6, &ObjectOps::makeMesh, true},
    {"makeSkinnedMesh", 2, &ObjectOps::makeSkinnedMesh, true},
    {"makeMorphingMesh", 2, &ObjectOps::makeMorphingMesh, true},
    {"makeWorld", 2, &ObjectOps::makeWorld, true},
    {"makeCamera", 2, &ObjectOps::makeCamera, true},
    {"makeBillboard", 2, &ObjectOps::makeBillboard, true},
    {"makeCluster", 1, &ObjectOps::makeCluster, true},
    {"makeJointCluster", 1, &ObjectOps::makeJointCluster, true},
    {"makeLight", 1, &ObjectOps::makeLight, true},
    {"makeBackground", 1, &ObjectOps::makeBackground, true},
    {"addJointNode", 1, &ObjectOps::addJointNode, false},
    {"makeArray", 8, &ObjectOps::makeArray, true},
    {"makeBuffer", 5, &ObjectOps::makeBuffer, true},
    {"makeStrips", 4, &ObjectOps::makeStrips, true},
    {"makeAppearance", 4, &ObjectOps::makeAppearance, true},
    {"makeMaterial", 1, &ObjectOps::makeMaterial, true},
    {"makeTexture", 3, &ObjectOps::makeTexture, true},
    {"makeImage", 4, &ObjectOps::makeImage, true},
    {"makeSequence", 3, &ObjectOps::makeSequence, true},
    {"makeController", 2, &ObjectOps::makeController, true},
    {"makeTrack", 3, &ObjectOps::makeTrack, true},
    {"makeSprite", 1, &ObjectOps::makeSprite, true},
    {"makeShader", 2, &ObjectOps::makeShader, true},
    {"makeProgram", 2, &ObjectOps::makeProgram, true},
    {"makeUniforms", 2, &ObjectOps::makeUniforms, true},
    {"makeShaderAppearance", 3, &ObjectOps::makeShaderAppearance, true},
    {"changeShaders", 2, &ObjectOps::changeShaders, false},
    {"delete", 14, &ObjectOps::deleteOne, false},
    {"addChild", 10, &ObjectOps::addChild, false},
    {"removeChild", 3, &ObjectOps::removeChild, false},
    {"duplicate", 6, &ObjectOps::duplicate, true},
    {"setMeshParts", 8, &ObjectOps::setMeshParts, false},
    {"initDeformed", 2, &ObjectOps::initDeformed, false},
    {"setBufferArrays", 8, &ObjectOps::setBufferArrays, false},
    {"setAttribute", 3, &ObjectOps::setAttribute, false},
    {"adoptArray", 2, &ObjectOps::adoptArray, false},
    {"setBoneInfluences", 2, &ObjectOps::setBoneInfluences, false},
    {"setBones", 2, &ObjectOps::setBones, false},
    {"setMorphWeights", 1, &ObjectOps::setMorphWeights, false},
    {"addClusterNode", 1, &ObjectOps::addClusterNode, false},
    {"writeArray", 3, &ObjectOps::writeArray, false},
    {"setAppearanceParts", 5, &ObjectOps::setAppearanceParts, false},
    {"setTextureImage", 4, &ObjectOps::setTextureImage, false},
    {"replaceSubImage", 2, &ObjectOps::replaceSubImage, false},
    {"changeImage", 2, &ObjectOps::changeImage, false},
    {"addTrack", 4, &ObjectOps::addTrack, false},
    {"removeTrack", 2, &ObjectOps::removeTrack, false},
    {"setController", 2, &ObjectOps::setController, false},
    {"setTiming", 2, &ObjectOps::setTiming, false},
    {"setCamera", 3, &ObjectOps::setCamera, false},
    {"moveNode", 3, &ObjectOps::moveNode, false},
    {"alignNode", 2, &ObjectOps::alignNode, false},
    {"billboardNode", 2, &ObjectOps::billboardNode, false},
    {"pick", 3, &ObjectOps::pickRay, false},
    {"animate", 4, &ObjectOps::animate, false},
    {"drawFrame", 6, &ObjectOps::drawFrame, false},
    {"drawSprites", 2, &ObjectOps::drawSprites, false},
    {"setUpAgain", 1, &ObjectOps::setUpAgain, false},
    {"loseContext", 1, &ObjectOps::loseContext, false},
    {"tearDown", 1, &ObjectOps::tearDown, false},
    {"loadModel", 1, &ObjectOps::loadModel, true},
    {"duplicateModel", 1, &ObjectOps::duplicateModel, true},
    {"loadClip", 2, &ObjectOps::loadClip, true},
    {"duplicateClip", 1, &ObjectOps::duplicateClip, true},
    {"connectClip", 3, &ObjectOps::connectClip, false},
    {"disconnectClip", 2, &ObjectOps::disconnectClip, false},
    {"animateModel", 2, &ObjectOps::animateModel, false},
    {"makePlayer", 1, &ObjectOps::makePlayer, true},
    {"usePlayer", 4, &ObjectOps::usePlayer, false},
    // Deformers whose arrays fit.
    {"fitClusterNode", 2, &ObjectOps::fitClusterNode, true},
    {"fitJointNode", 2, &ObjectOps::fitJointNode, true},
    {"makeSkinnedRig", 2, &ObjectOps::makeSkinnedRig, true},
    {"loadJoints", 1, &ObjectOps::loadJoints, true},
    // Links that outlive what they name, and the objects that a mesh is handed.
    {"handAppearance", 2, &ObjectOps::handAppearance, false},
    {"deleteLinked", 3, &ObjectOps::deleteLinked, false},
    // Effects.
    {"makeWater", 1, &ObjectOps::makeWater, true},
    {"makeEmitter", 2, &ObjectOps::makeEmitter, true},
    {"makeSprite3D", 2, &ObjectOps::makeSprite3D, true},
    {"makeWidget", 2, &ObjectOps::makeWidget, true},
    {"makeCustomWidget", 1, &ObjectOps::makeCustomWidget, true},
    {"useEffectManager", 3, &ObjectOps::useEffectManager, false},
    {"useEmitters", 3, &ObjectOps::useEmitters, false},
    {"changeSprite3D", 2, &ObjectOps::changeSprite3D, false},
    {"changeWidget", 2, &ObjectOps::changeWidget, false},
    {"drawCustomWidget", 1, &ObjectOps::drawCustomWidget, false},
    {"setLimits", 3, &ObjectOps::setLimits, false},
};

// Set-up and checks

bool ObjectOps::install() {
    // A fresh porting layer per installation starts with empty counters and an empty log, so the
    // leak checks in uninstall() speak for one installation of the engine.
    mPorting = std::make_unique<CountingPorting>();
    const int32_t fixedFunction = mRandom.chance(50) ? 1 : 0;
    // A flat list of option and value pairs closed by kVyrnOptionEnd. An odd entry out of place
    // would shift the options after it into the value positions.
    const int32_t options[] = {kVyrnOptionObjectPoolBytes,
                               102400,
                               kVyrnOptionImagePoolBytes,
                               102400,
                               kVyrnOptionParticles,
                               0,
                               kVyrnOptionFixedFunction,
                               fixedFunction,
                               kVyrnOptionRendererReady,
                               0,
                               kVyrnOptionEngineHeap,
                               0,
                               kVyrnOptionEnd};
    vyrnSetPorting(mPorting.get(), options);
    step("install fixedFunction=" + std::to_string(fixedFunction));
    // The step above is recorded first so that this fault has a step to refer to. A false result
    // means that the renderer was not set up.
    if (!VyrnMyLoader::Instance()->setBaseDirectory(mFolder.c_str())) {
        fault("the folder's name is too long for the loader");
        return false;
    }
    // Comes after vyrnSetPorting because it asks for the graphics singleton, and needs the GL
    // context that run() created.
    setUpRenderer();
    return true;
}

// Removes the engine and then looks for what it left behind, by its own log and by the porting
// layer's counts. Pool objects must be gone before this, or their memory would be counted as left
// over and their destructors would run without an engine.
void ObjectOps::uninstall() {
    vyrnUnsetPorting();
    // The log is read after the engine has been removed because its closing lines matter here.
    // "Left Memory Calls: 0 " passes, while "Left Memory Calls: 3 " is a leak. A line that
    // contains "not from MU" counts as a fault whatever else it says.
    for (const std::string& line : mPorting->logLines) {
        const bool leak =
            line.find("Left Memory Calls") == 0 && line.find("Calls: 0 ") == line.npos;
        if (leak || line.find("not from MU") != line.npos) {
            fault("engine log: " + line);
        }
    }
    // Independent of the engine's own account above: this is what the porting layer still counts
    // as allocated.
    if (mPorting->liveBlocks != 0) {
        fault(std::to_string(mPorting->liveBlocks) + " blocks left after the engine was removed");
    }
    if (mPorting->openFiles != 0) {
        fault(std::to_string(mPorting->openFiles) + " files left open");
    }
    mPorting.reset();
}

// Used for the first installation, for a reinstallation and by setUpAgain on a renderer already
// running. The error is cleared at the end so that set-up does not leave one for the next
// operation.
void ObjectOps::setUpRenderer() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->refreshRenderImplementation();
    graphics->setDeviceDimensions(kSide, kSide);
    takeError();
}

void ObjectOps::checkGL(const char* where) {
    // glGetError clears the flag it returns, so an error is reported once and is not blamed on the
    // next operation as well. Operations that draw call this themselves to name the drawing in the
    // fault, and run() calls it again for whatever is left.
    const uint32_t error = pGL_impl->glGetError();
    if (error != GL_NO_ERROR) {
        fault(std::string("GL error ") + std::to_string(error) + " after " + where);
    }
}

void ObjectOps::run(int32_t count) {
    writeFiles(mFolder);
    // Mesa consults this variable when a context is made, so it must be set before create(). The
    // final 1 overwrites a value already in the environment.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    if (!mContext.create(kSide, kSide)) {
        fault("no GL context: " + mContext.error());
        return;
    }
    if (!install()) {
        // Also done after a failed installation: the porting layer is in place by then and has to
        // be taken off and checked.
        uninstall();
        return;
    }
    uint32_t total = 0;
    // Summed at run time, so a row can be added to the table without a total to keep in step.
    for (const OperationEntry& operation : kOperations) {
        total += operation.weight;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Up to eight draws to find an operation that applies. If all eight fail, this round
        // leaves no step, so a run can record fewer operations than count asks for.
        for (int tries = 0; tries < 8; ++tries) {
            uint32_t chosen = mRandom.below(total);
            const OperationEntry* operation = kOperations;
            // Stops inside the table because chosen starts below the sum of the weights, and each
            // row passed takes its own weight off.
            while (chosen >= operation->weight) {
                chosen -= operation->weight;
                ++operation;
            }
            // Skipping a row uses up one of the eight tries, and time does not advance for it.
            if (operation->makes && mEntries.size() >= kMostObjects) {
                continue;
            }
            mTime += mRandom.between(0, 200);
            // Remembers the length of the log so that the steps of an operation that turns out not
            // to apply can be cut off again below.
            const size_t before = mReport.steps.size();
            gOperation = operation->name;
            const bool applied = (this->*operation->run)();
            takeError();
            // Must follow directly: if the operation made a buffer let go of an array that it
            // owned, the buffer has deleted the array and its entry now holds a dead address.
            dropLostArrays();
            checkGL(operation->name);
            if (applied) {
                break;
            }
            // Takes back steps alone. Faults that the operation reported stay in the report.
            mReport.steps.resize(before);
        }
    }
    // Faults and deletions of the final clean-up are listed after this marker, which separates
    // them from the drawn operations.
    step("end");
    // The order matters: destructors need the engine, and the GL resources released by objects and
    // engine need a current context. So the pool goes first, the engine second and the context
    // last.
    deleteAll();
    uninstall();
    mContext.destroy();
}

// The pool

Entry& ObjectOps::add(Kind kind) {
    // The reference returned is to the element in the vector. Callers fill in the pointer that
    // belongs to the kind at once, before another add() can move the elements.
    Entry entry;
    entry.id = mNextId++;
    entry.kind = kind;
    mEntries.push_back(entry);
    return mEntries.back();
}

// An object already in the pool keeps its entry and its id. A second entry for one address would
// lead to a double delete, and addTree relies on this when it meets the root again. Returns 0 for
// null.
uint32_t ObjectOps::addObject(VyrnObject3D* object) {
    if (!object) {
        return 0;
    }
    if (Entry* known = find(object)) {
        return known->id;
    }
    Entry& entry = add(Kind::kObject);
    entry.object = object;
    return entry.id;
}

// Registers a copy together with the nodes under it, walking with a stack instead of recursion.
// The return value is the id of the copy itself, or 0 for null. An object that is not a node is
// added alone.
uint32_t ObjectOps::addTree(VyrnObject3D* object) {
    const uint32_t id = addObject(object);
    std::vector<VyrnNode*> open;
    if (object && object->getNodeObject()) {
        open.push_back(object->getNodeObject());
    }
    while (!open.empty()) {
        VyrnNode* node = open.back();
        open.pop_back();
        addObject(node);
        if (VyrnGroup* group = node->getGroupObject()) {
            for (VyrnNode* child : group->getChildren()) {
                open.push_back(child);
            }
        }
        // The skeleton is fetched separately, through getSkeleton, since a skinned mesh may not
        // offer itself as a group whose children the lines above would visit.
        if (node->getType() == Object3DType::kSkinnedMesh) {
            if (VyrnGroup* skeleton = static_cast<VyrnSkinnedMesh*>(node)->getSkeleton()) {
                open.push_back(skeleton);
            }
        }
    }
    return id;
}

Entry* ObjectOps::find(const void* object) {
    // Needed for more than speed: each entry leaves its unused pointers null, so a search for null
    // would match the first entry.
    if (!object) {
        return nullptr;
    }
    for (Entry& entry : mEntries) {
        if (entry.object == object || entry.sprite == object || entry.model == object ||
            entry.clip == object || entry.player == object) {
            return &entry;
        }
    }
    return nullptr;
}

// Objects outside the pool, such as the uniform sets that a shader appearance copied for itself,
// come out as an address in parentheses, so a step can still mention them.
std::string ObjectOps::name(const void* object) {
    if (!object) {
        return "null";
    }
    Entry* entry = find(object);
    return entry ? name(*entry) : "(" + hex(object) + ")";
}

// Collects the matches first and draws among them with equal chance. No number is drawn when
// nothing matches. The result points into mEntries and is good until an entry is added or erased.
template <typename Predicate>
Entry* ObjectOps::pick(Predicate matches) {
    std::vector<Entry*> found;
    for (Entry& entry : mEntries) {
        if (matches(entry)) {
            found.push_back(&entry);
        }
    }
    return found.empty() ? nullptr : found[mRandom.below(static_cast<uint32_t>(found.size()))];
}

// Testing entry.object also leaves out sprites, models, clips, players, effects, emitters and
// custom widgets, whose object pointer is null.
Entry* ObjectOps::pickType(Object3DType type) {
    return pick(
        [&](const Entry& entry) { return entry.object && entry.object->getType() == type; });
}

// An emitter is not returned although it can be added to a group, because its entry has an id
// instead of an object pointer.
Entry* ObjectOps::pickNode() {
    return pick([](const Entry& entry) { return entry.object && entry.object->getNodeObject(); });
}

Entry* ObjectOps::pickGroup() {
    return pick([](const Entry& entry) {
        return entry.object && entry.object->getNodeObject() &&
               entry.object->getNodeObject()->getGroupObject();
    });
}

Entry* ObjectOps::pickMesh() {
    return pick([](const Entry& entry) {
        return entry.object && entry.object->getNodeObject() &&
               entry.object->getNodeObject()->getMeshObject();
    });
}

// In four draws of five it asks for a buffer with positions, and falls back to any buffer when
// there is none. Null means that the pool holds no vertex buffer.
VyrnVertexBuffer* ObjectOps::pickBuffer() {
    Entry* entry = nullptr;
    if (mRandom.chance(80)) {
        entry = pick([](const Entry& candidate) {
            return candidate.object && candidate.object->getType() == Object3DType::kVertexBuffer &&
                   static_cast<VyrnVertexBuffer*>(candidate.object)->getPositions();
        });
    }
    if (!entry) {
        entry = pickType(Object3DType::kVertexBuffer);
    }
    return entry ? static_cast<VyrnVertexBuffer*>(entry->object) : nullptr;
}

// Arrays adopted by a buffer are left out: the buffer deletes them when it lets go of them, and
// another borrower would be left with a dead pointer.
Entry* ObjectOps::pickFreeArray() {
    return pick([](const Entry& entry) {
        return entry.object && entry.object->getType() == Object3DType::kVertexArray &&
               !entry.owner;
    });
}

// Null comes back in 15 of 100 calls, so callers exercise clearing a role. A layout asked for is
// honoured in three of four remaining draws if the pool has a match; otherwise any unowned array
// may come back, which gives the engine arrays it has to refuse.
VyrnVertexArray* ObjectOps::maybeArray(uint32_t components, uint32_t size) {
    if (mRandom.chance(15)) {
        return nullptr;
    }
    Entry* entry = nullptr;
    if (components && mRandom.chance(75)) {
        entry = pick([&](const Entry& candidate) {
            if (!candidate.object || candidate.object->getType() != Object3DType::kVertexArray ||
                candidate.owner) {
                return false;
            }
            auto* array = static_cast<VyrnVertexArray*>(candidate.object);
            return array->getComponentCount() == components &&
                   (!size || array->getComponentType() == size);
        });
    }
    if (!entry) {
        entry = pickFreeArray();
    }
    return entry ? static_cast<VyrnVertexArray*>(entry->object) : nullptr;
}

// Who may go

template <typename Visit>
void ObjectOps::forEachUniformReference(const VyrnShaderUniforms* uniforms, Visit visit) {
    // Reports the texture, up to four bound objects, and both ends of a transform binding for each
    // uniform. The sources array is zeroed for each uniform, so slots that the engine does not
    // fill are visited as null, which the visitors ignore.
    for (int32_t i = 0; i < static_cast<int32_t>(uniforms->getUniforms().size()); ++i) {
        visit(uniforms->getUniformTexture(i), true);
        VyrnObject3D* sources[4] = {};
        if (uniforms->getUniformBinding(i, sources, 4) != 0) {
            for (VyrnObject3D* source : sources) {
                visit(source, true);
            }
        }
        VyrnNode* from = nullptr;
        VyrnNode* to = nullptr;
        if (uniforms->getTransformBinding(i, &from, &to) > 0) {
            visit(from, true);
            visit(to, true);
        }
    }
}

template <typename Visit>
void ObjectOps::visitSharedAttributes(const VyrnVertexBuffer* copy, Visit visit) {
    // The null test is part of the loop condition, so a mesh without a copied buffer needs no
    // check by the caller. Attributes that hold a constant may be visited with a null array.
    for (uint32_t i = 0; copy && i < copy->getAttributes().size(); ++i) {
        visit(copy->getAttributes()[i].array, true);
    }
}

// The single place that knows who refers to whom; mayDelete is only as good as this list. When an
// engine class gains a pointer that its target does not clear, it has to be added here. Targets
// may be null and may be visited more than once. Models, clips, players, effects and emitters
// report nothing; the first three are held together by source, connectedTo and getCurrentClip in
// mayDelete instead.
template <typename Visit>
void ObjectOps::forEachReference(const Entry& entry, Visit visit) {
    if (entry.kind == Kind::kSprite) {
        visit(entry.sprite->getImage(), true);
        return;
    }
    if (entry.kind == Kind::kCustomWidget) {
        for (const void* borrowed : entry.borrowed) {
            visit(borrowed, true);
        }
        return;
    }
    if (entry.kind != Kind::kObject) {
        return;
    }
    VyrnObject3D* object = entry.object;
    // Filled in by the operations that hand arrays to clusters. The list may contain nulls, for
    // instance where a cluster was given no weights.
    for (const void* borrowed : entry.borrowed) {
        visit(borrowed, true);
    }
    // Read before the switch because tracks can hang on any engine object, and several cases below
    // return early.
    for (uint32_t i = 0; i < object->getAnimationTrackCount(); ++i) {
        visit(object->getAnimationTrack(i), true);
    }
    switch (object->getType()) {
        case Object3DType::kVertexBuffer: {
            auto* buffer = static_cast<VyrnVertexBuffer*>(object);
            VyrnVertexArray* positions = buffer->getPositions();
            // The buffer unlinks positions bound by setPositions when the array goes, so they do
            // not block. Those bound by setPositionsPTR are not observed, and the pair in
            // mUnobserved marks them as blocking.
            visit(positions, mUnobserved.count({buffer, positions}) != 0);
            visit(buffer->getNormals(), false);
            visit(buffer->getColors(), false);
            for (uint32_t unit = 0; unit < VyrnVertexBuffer::kMaxTextureUnits; ++unit) {
                visit(buffer->getTexCoords(unit), false);
            }
            // Attributes and bone arrays are not observed, so an array that serves both as normals
            // and as an attribute still blocks through the attribute.
            for (const VyrnVertexBuffer::Attribute& attribute : buffer->getAttributes()) {
                visit(attribute.array, true);
            }
            for (uint32_t slot = 0; slot < VyrnVertexBuffer::kBoneSlots; ++slot) {
                visit(buffer->getBoneIndices(slot), true);
                visit(buffer->getBoneWeights(slot), true);
            }
            return;
        }
        case Object3DType::kAppearance: {
            auto* appearance = static_cast<VyrnAppearance*>(object);
            for (uint32_t unit = 0; unit < appearance->getTextureCount(); ++unit) {
                visit(appearance->getTexture(unit), true);
            }
            visit(appearance->getMaterial(), true);
            return;
        }
        case Object3DType::kTexture2D:
            visit(static_cast<VyrnTexture2D*>(object)->getImage(), true);
            return;
        case Object3DType::kBackground:
            visit(static_cast<VyrnBackground*>(object)->getImage(), true);
            return;
        case Object3DType::kShaderProgram: {
            auto* program = static_cast<VyrnShaderProgram*>(object);
            visit(program->getVertexShader(), true);
            visit(program->getFragmentShader(), true);
            return;
        }
        case Object3DType::kShaderUniforms:
            forEachUniformReference(static_cast<VyrnShaderUniforms*>(object), visit);
            return;
        case Object3DType::kShaderAppearance: {
            auto* appearance = static_cast<VyrnShaderAppearance*>(object);
            visit(appearance->getShaderProgram(), true);
            for (VyrnShaderUniforms* uniforms : appearance->getShaderUniforms()) {
                visit(uniforms, true);
                // The duplicates that a copy made of its source's sets are its own.
                if (!find(uniforms)) {
                    // Sets in the pool have entries and report their own references. A set without
                    // an entry would otherwise hide its textures and bound nodes, which could then
                    // be deleted under it.
                    forEachUniformReference(uniforms, visit);
                }
            }
            return;
        }
        case Object3DType::kAnimationTrack: {
            auto* track = static_cast<VyrnAnimationTrack*>(object);
            visit(track->getKeyframeSequence(), true);
            visit(track->getController(), true);
            return;
        }
        default: break;
    }
    VyrnNode* node = object->getNodeObject();
    // The types handled with a return above are not nodes. What follows concerns nodes, and
    // further down meshes.
    if (!node) {
        return;
    }
    // Parents, children, leaders, billboards, alignment references, active cameras and compare
    // nodes unlink themselves.
    visit(node->getAlignmentReference(VyrnNode::kZAxis), false);
    visit(node->getAlignmentReference(VyrnNode::kYAxis), false);
    switch (object->getType()) {
        case Object3DType::kWorld: {
            auto* world = static_cast<VyrnWorld*>(object);
            visit(world->getActiveCamera(), false);
            visit(world->getBackground(), true);
            break;
        }
        case Object3DType::kBillboard: {
            auto* billboard = static_cast<VyrnBillboard*>(object);
            visit(billboard->getImage(), true);
            visit(billboard->getCompareNode(), false);
            break;
        }
        case Object3DType::kSprite3D: {
            auto* sprite = static_cast<VyrnSprite3D*>(object);
            visit(sprite->getImage(), true);
            visit(sprite->getAppearance(), true);
            break;
        }
        default: break;
    }
    // A widget has no class number of its own.
    if (mWidgets.count(object)) {
        // The cast is sound only for addresses recorded in mWidgets, since getType cannot tell a
        // widget from the class it shares its number with.
        const VyrnTexture2D* texture = static_cast<VyrnWidget*>(object)->getTexture();
        visit(texture ? texture->getImage() : nullptr, true);
    }
    VyrnMesh* mesh = node->getMeshObject();
    if (!mesh) {
        return;
    }
    // A mesh observes its vertex buffer.
    for (uint32_t i = 0; i < mesh->getSubmeshCount(); ++i) {
        visit(mesh->getIndexBuffer(i), true);
    }
    for (uint32_t i = 0; i < mesh->getAppearanceCount(); ++i) {
        visit(mesh->getAppearance(i), true);
    }
    // Walks the mesh's own appearance pool until the first index that yields null. Appearances
    // there may be in no slot at the moment, yet the mesh can activate them later.
    for (int32_t i = 0; mesh->getAppearanceFromPool(i); ++i) {
        visit(mesh->getAppearanceFromPool(i), true);
    }
    if (object->getType() == Object3DType::kSkinnedMesh) {
        // A skinned mesh, its skeleton and its bones may go in any order; the arrays are borrowed.
        auto* skinned = static_cast<VyrnSkinnedMesh*>(object);
        for (uint32_t i = 0; i < skinned->getBoneCount(); ++i) {
            visit(skinned->getBones()[i], false);
        }
        for (uint32_t set = 0; set < VyrnSkinnedMesh::kInfluenceSets; ++set) {
            // The bones are visited as not blocking, unlike these arrays, which have to outlive
            // the mesh.
            visit(skinned->getVerticesBoneIndices(set), true);
            visit(skinned->getVerticesBoneWeights(set), true);
        }
    }
    if (object->getType() == Object3DType::kMorphingMesh) {
        auto* morphing = static_cast<VyrnMorphingMesh*>(object);
        for (uint32_t i = 0; i < morphing->getMorphTargetCount(); ++i) {
            visit(morphing->getMorphTarget(i), true);
        }
        visitSharedAttributes(morphing->getMorphedVertexBuffer(), visit);
    }
    // Deforming copies the buffer for the mesh, but the attribute arrays remain those of the
    // original, so they must outlive this mesh too.
    visitSharedAttributes(mesh->getDeformedVertexBuffer(), visit);
}

// Counts references per target rather than just noting them, because mayDelete and adoptArray
// subtract those that come from one known holder. An object's reference to itself is left out, as
// it would otherwise block its own deletion for good. The map is a snapshot and is out of date
// after the next change.
std::map<const void*, int> ObjectOps::blockingReferences() {
    std::map<const void*, int> blocking;
    for (const Entry& entry : mEntries) {
        forEachReference(entry, [&](const void* target, bool blocks) {
            if (target && blocks && target != entry.object) {
                ++blocking[target];
            }
        });
    }
    return blocking;
}

bool ObjectOps::mayDelete(const Entry& entry, const std::map<const void*, int>& blocking) {
    // The buffer that adopted the array deletes it, so the pool must not.
    if (entry.owner) {
        return false;
    }
    // Picks the address under which others would refer to the entry. For an emitter this ends up
    // null, which is not a key of the map, so references do not hold an emitter back.
    const void* self = entry.object         ? static_cast<const void*>(entry.object)
                       : entry.sprite       ? static_cast<const void*>(entry.sprite)
                       : entry.model        ? static_cast<const void*>(entry.model)
                       : entry.clip         ? static_cast<const void*>(entry.clip)
                       : entry.effect       ? static_cast<const void*>(entry.effect)
                       : entry.customWidget ? static_cast<const void*>(entry.customWidget)
                                            : static_cast<const void*>(entry.player);
    if (blocking.count(self)) {
        return false;
    }
    // What the buffer owns goes with it, so nothing else may still need that either. Its own
    // references to it do not count.
    for (const Entry& owned : mEntries) {
        // Take a buffer that owns an array and also uses it as an attribute: the map says 1 and
        // own is 1, so the buffer may go. If a second buffer uses the array as an attribute, the
        // map says 2, and the owner has to wait.
        if (owned.owner && owned.owner == entry.object) {
            int own = 0;
            forEachReference(entry, [&](const void* target, bool blocks) {
                own += target == owned.object && blocks ? 1 : 0;
            });
            const auto found = blocking.find(owned.object);
            if (found != blocking.end() && found->second > own) {
                return false;
            }
        }
    }
    for (const Entry& other : mEntries) {
        // A duplicate of a model or clip draws on its source; a connected clip must be taken off
        // the models that still exist before it goes.
        // A clip player's model must outlive it.
        if (other.source == entry.id && other.kind != Kind::kObject) {
            return false;
        }
        // destroy() erases a model's id from these sets, so a clip is held back by connected
        // models that still exist and not by ones already gone.
        if (entry.kind == Kind::kClip && entry.connectedTo.count(other.id)) {
            return false;
        }
        // A model goes on naming the clip it last played after the clip is taken off it.
        if (entry.kind == Kind::kClip && other.kind == Kind::kModel &&
            other.model->getCurrentClip() == entry.clip) {
            return false;
        }
    }
    return true;
}

void ObjectOps::destroy(Entry& entry) {
    // Saved now because the entry is erased before the id is needed at the end.
    const uint32_t id = entry.id;
    switch (entry.kind) {
        case Kind::kObject: delete entry.object; break;
        case Kind::kSprite: delete entry.sprite; break;
        case Kind::kModel: delete entry.model; break;
        case Kind::kClip: delete entry.clip; break;
        case Kind::kPlayer:
            // Its clips are taken off the model first, as they must be before they are freed.
            entry.player->freeAnimations();
            delete entry.player;
            break;
        case Kind::kEffect: delete entry.effect; break;
        // The server may have deleted the emitter already. emitterOf then returns null, and
        // deleting null does nothing.
        case Kind::kEmitter: delete emitterOf(entry); break;
        case Kind::kCustomWidget: delete entry.customWidget; break;
    }
    // From here on the address serves as a key for clean-up and is not followed. It is null for
    // the kinds other than kObject, which the steps below tolerate.
    const void* gone = entry.object;
    mWidgets.erase(entry.object);
    // Ends the life of the reference passed in; the lines after it use id and gone. The index
    // comes from pointer arithmetic, so the entry must be an element of mEntries and not a copy.
    mEntries.erase(mEntries.begin() + (&entry - mEntries.data()));
    // Pairs that name the dead object have to go, since a later object may be allocated at the
    // same address and would be taken for the old one. Erasing yields the next iterator, so the
    // loop does not step on its own.
    for (auto it = mUnobserved.begin(); it != mUnobserved.end();) {
        it = it->first == gone || it->second == gone ? mUnobserved.erase(it) : std::next(it);
    }
    // Arrays that the buffer owned went with it.
    for (size_t i = mEntries.size(); i-- > 0;) {
        // Walking backwards keeps the indices still to be visited valid while elements are erased.
        if (gone && mEntries[i].owner == gone) {
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Entry& other : mEntries) {
        other.connectedTo.erase(id);
    }
}

// Compares what each owning buffer holds now in the recorded role with the address in the entry.
// The array itself may be freed by this time, so it is not touched. The owner is alive, because
// destroy() removes a buffer's owned arrays together with the buffer.
void ObjectOps::dropLostArrays() {
    // A buffer deletes an array that it owns once it lets go of it.
    for (size_t i = mEntries.size(); i-- > 0;) {
        Entry& entry = mEntries[i];
        if (!entry.owner) {
            continue;
        }
        VyrnVertexBuffer* buffer = entry.owner;
        // Same order as in adoptArray: positions, colours, normals, texture units 0 and 1.
        // ownedRole is an index into it.
        VyrnVertexArray* roles[] = {buffer->getPositions(), buffer->getColors(),
                                    buffer->getNormals(), buffer->getTexCoords(0),
                                    buffer->getTexCoords(1)};
        if (roles[entry.ownedRole] != entry.object) {
            const void* gone = entry.object;
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
            // Only the second half of a pair can be an array, so that is the half compared.
            for (auto it = mUnobserved.begin(); it != mUnobserved.end();) {
                it = it->second == gone ? mUnobserved.erase(it) : std::next(it);
            }
        }
    }
}

// Needed because blocking references can form a circle: a mesh uses a shader appearance, the
// appearance uses a uniform set, and the set follows the mesh's matrix. Then none of the three may
// go until the binding is ended. One call deals with a single entry and returns, and deleteAll
// counts the references afresh.
bool ObjectOps::unlinkOne() {
    // A value set by hand ends a uniform's binding. The sets are those of the pool and those
    // that shader appearances made as copies and own.
    const auto isBound = [](const VyrnShaderUniforms* uniforms, int32_t index) {
        VyrnObject3D* sources[4] = {};
        return uniforms->getUniformBinding(index, sources, 4) != 0;
    };
    for (const Entry& entry : mEntries) {
        std::vector<VyrnShaderUniforms*> sets;
        const Object3DType type = entry.object ? entry.object->getType() : Object3DType::kObject3D;
        if (type == Object3DType::kShaderUniforms) {
            sets.push_back(static_cast<VyrnShaderUniforms*>(entry.object));
        } else if (type == Object3DType::kShaderAppearance) {
            // These include sets that are in the pool too; unbinding through either route has the
            // same effect.
            for (VyrnShaderUniforms* uniforms :
                 static_cast<VyrnShaderAppearance*>(entry.object)->getShaderUniforms()) {
                sets.push_back(uniforms);
            }
        }
        bool unbound = false;
        for (VyrnShaderUniforms* uniforms : sets) {
            const VyrnTransform identity;
            for (int32_t i = 0; i < static_cast<int32_t>(uniforms->getUniforms().size()); ++i) {
                if (isBound(uniforms, i)) {
                    // Replacing the value by a plain matrix ends the binding, so the set no longer
                    // refers to the node.
                    uniforms->setUniformValue(i, &identity);
                    unbound = true;
                }
            }
        }
        if (unbound) {
            step("set the bound uniforms of " + name(entry) + " by hand");
            return true;
        }
    }
    // Reached once no bound uniform is left. Alignment is cleared for one node per call.
    Entry* entry = pick([](const Entry& candidate) {
        VyrnNode* node = candidate.object ? candidate.object->getNodeObject() : nullptr;
        return node && (node->getAlignmentReference(VyrnNode::kZAxis) ||
                        node->getAlignmentReference(VyrnNode::kYAxis));
    });
    if (!entry) {
        return false;
    }
    entry->object->getNodeObject()->setAlignment(nullptr, VyrnNode::kNone, nullptr,
                                                 VyrnNode::kNone);
    step("setAlignment " + name(*entry) + " none");
    return true;
}

// Empties the pool in random order, so that different seeds test different orders of destruction.
// Each round deletes one entry or breaks one link. When neither is possible the remaining entries
// are reported and left. Returns false in that case.
bool ObjectOps::deleteAll() {
    while (!mEntries.empty()) {
        // Counted again each round, because the last deletion or unlinking has changed what is
        // held.
        const std::map<const void*, int> blocking = blockingReferences();
        std::vector<size_t> free;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            if (mayDelete(mEntries[i], blocking)) {
                free.push_back(i);
            }
        }
        if (free.empty() && !unlinkOne()) {
            std::string names;
            for (const Entry& entry : mEntries) {
                names += " " + name(entry);
            }
            fault("nothing of the pool may go, yet" + names + " remain");
            return false;
        }
        if (free.empty()) {
            // A link was broken in the condition above, so another round may find something to
            // delete.
            continue;
        }
        Entry& chosen = mEntries[free[mRandom.below(static_cast<uint32_t>(free.size()))]];
        // The name is taken before destroy() erases the entry that chosen refers to.
        step("delete " + name(chosen));
        destroy(chosen);
        dropLostArrays();
    }
    return true;
}

// Operations that make objects

bool ObjectOps::makeGroup() {
    step("makeGroup #" + std::to_string(addObject(new VyrnGroup)));
    return true;
}

// The parts may be null, from the draw or because the pool has none, so incomplete meshes arise as
// well as drawable ones.
bool ObjectOps::makeMesh() {
    auto* buffer = mRandom.chance(80) ? pickBuffer() : nullptr;
    auto* strips =
        mRandom.chance(80) ? pickAs<VyrnIndexBuffer>(Object3DType::kTriangleStripArray) : nullptr;
    auto* appearance =
        mRandom.chance(70) ? pickAs<VyrnAppearance>(Object3DType::kAppearance) : nullptr;
    auto* mesh = new VyrnMesh;
    // 0, 1 or 2. With 0 the calls below for index 0 address a submesh that the mesh does not have.
    const uint32_t submeshes = mRandom.below(3);
    std::string text;
    if (submeshes == 1 && mRandom.chance(50)) {
        mesh->init(buffer, strips, appearance);
        text = " init(" + name(buffer) + ", " + name(strips) + ", " + name(appearance) + ")";
    } else {
        // The second count equals the number of submeshes or is one larger.
        mesh->init(submeshes, submeshes + mRandom.below(2));
        mesh->setVertexBuffer(buffer);
        mesh->setIndexBuffer(0, strips);
        mesh->setAppearance(0, appearance);
        text = " init(" + std::to_string(submeshes) + " submeshes) " + name(buffer) + " " +
               name(strips) + " " + name(appearance);
    }
    step("makeMesh #" + std::to_string(addObject(mesh)) + text);
    return true;
}

// A group that already has a holder is not offered as a skeleton. The mesh is kept when init
// refuses, so a half-made mesh also meets the later operations.
bool ObjectOps::makeSkinnedMesh() {
    // The skeleton is a group that nothing holds yet.
    Entry* entry = pick([](const Entry& candidate) {
        return candidate.object && candidate.object->getType() == Object3DType::kGroup &&
               !candidate.object->getNodeObject()->isHeld();
    });
    auto* skeleton = entry ? static_cast<VyrnGroup*>(entry->object) : nullptr;
    auto* mesh = new VyrnSkinnedMesh;
    const bool made = mesh->init(1 + mRandom.below(2), 1 + mRandom.below(2), skeleton);
    VyrnVertexBuffer* buffer = pickBuffer();
    mesh->setVertexBuffer(buffer);
    const std::string skeletonName = name(skeleton);
    step("makeSkinnedMesh #" + std::to_string(addObject(mesh)) + " skeleton " + skeletonName +
         (made ? "" : " refused") + " buffer " + name(buffer));
    return true;
}

// The count goes up to 3, the size of the array. A target may be null, may occur twice and may be
// the base buffer itself.
bool ObjectOps::makeMorphingMesh() {
    auto* base = pickBuffer();
    VyrnVertexBuffer* targets[3] = {};
    const uint32_t count = mRandom.below(4);
    std::string text = " base " + name(base) + " targets";
    for (uint32_t i = 0; i < count; ++i) {
        targets[i] = pickBuffer();
        text += " " + name(targets[i]);
    }
    auto* strips = pickAs<VyrnIndexBuffer>(Object3DType::kTriangleStripArray);
    auto* appearance = pickAs<VyrnAppearance>(Object3DType::kAppearance);
    auto* mesh = new VyrnMorphingMesh;
    mesh->init(base, targets, strips, appearance, count);
    step("makeMorphingMesh #" + std::to_string(addObject(mesh)) + text);
    return true;
}

bool ObjectOps::makeWorld() {
    step("makeWorld #" + std::to_string(addObject(new VyrnWorld)));
    return true;
}

bool ObjectOps::makeCamera() {
    auto* camera = new VyrnCamera;
    const float fov = 30 + mRandom.unit() * 100;
    // An aspect ratio of 1 suits the square surface. The translation below sets the camera back
    // along the z axis from the origin, around which the other makers scatter things.
    camera->setPerspective(fov, 1, 0.5f, 10 + mRandom.unit() * 10);
    camera->setTranslation(mRandom.around(1), mRandom.around(1), 2 + mRandom.unit() * 3);
    step("makeCamera #" + std::to_string(addObject(camera)));
    return true;
}

bool ObjectOps::makeBillboard() {
    auto* image = pickAs<VyrnImage2D>(Object3DType::kImage2D);
    auto* billboard = new VyrnBillboard(image);
    billboard->addVertex(mRandom.around(1), mRandom.around(1), mRandom.around(1));
    billboard->setRenderingEnable(mRandom.chance(70));
    const std::string imageName = name(image);
    step("makeBillboard #" + std::to_string(addObject(billboard)) + " image " + imageName);
    return true;
}

bool ObjectOps::makeCluster() {
    step("makeCluster #" + std::to_string(addObject(new VyrnCluster)));
    return true;
}

bool ObjectOps::makeJointCluster() {
    step("makeJointCluster #" + std::to_string(addObject(new VyrnJointCluster)));
    return true;
}

bool ObjectOps::makeLight() {
    auto* light = new VyrnLight;
    VyrnLight::Parameters parameters;
    // The range reaches one below kAmbient and one above kSpot, so modes outside the named ones
    // are passed as well.
    parameters.mode = mRandom.between(VyrnLight::kAmbient - 1, VyrnLight::kSpot + 1);
    parameters.color = static_cast<uint32_t>(mRandom.next());
    parameters.intensity = mRandom.around(2);
    parameters.spotAngle = mRandom.unit() * 90;
    light->setParameters(parameters);
    step("makeLight #" + std::to_string(addObject(light)) + " mode " +
         std::to_string(parameters.mode));
    return true;
}

bool ObjectOps::makeBackground() {
    auto* image = mRandom.chance(60) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
    auto* background = new VyrnBackground;
    background->setColor(static_cast<uint32_t>(mRandom.next()));
    background->setImage(image);
    background->setImageMode(
        mRandom.chance(50) ? VyrnBackground::kBorder : VyrnBackground::kRepeat,
        mRandom.chance(50) ? VyrnBackground::kBorder : VyrnBackground::kRepeat);
    // The corner may be negative and the size 0 to 8, independent of the image, so the crop may be
    // empty or lie partly outside.
    background->setCrop(mRandom.between(-2, 4), mRandom.between(-2, 4), mRandom.below(9),
                        mRandom.below(9));
    const std::string imageName = name(image);
    step("makeBackground #" + std::to_string(addObject(background)) + " image " + imageName);
    return true;
}

// Hands over arrays from the pool with no regard to whether they fit the mesh, so refusals are
// expected. fitJointNode is the counterpart whose arrays do fit.
bool ObjectOps::addJointNode() {
    Entry* joint = pickType(Object3DType::kJointCluster);
    Entry* mesh = pickMesh();
    if (!joint || !mesh) {
        return false;
    }
    auto* cluster = static_cast<VyrnJointCluster*>(joint->object);
    if (mRandom.chance(25)) {
        Entry* node = pickNode();
        cluster->initJointCluster(node ? node->object->getNodeObject() : nullptr);
        step("initJointCluster " + name(*joint) + " " + (node ? name(*node) : "null"));
        return true;
    }
    VyrnMesh* target = mesh->object->getNodeObject()->getMeshObject();
    VyrnVertexArray* weights = maybeArray(1, VyrnVertexArray::kShort);
    VyrnVertexArray* joints = mRandom.chance(50) ? maybeArray(1, VyrnVertexArray::kShort) : nullptr;
    VyrnVertexArray* indices = maybeArray(1, VyrnVertexArray::kShort);
    VyrnVertexArray* counts = maybeArray(1, VyrnVertexArray::kByte);
    const bool done = cluster->addNode(target, weights, joints, indices, counts);
    // The cluster shows its arrays through no getter, so they are noted here once it has taken
    // them. For clusters this list only grows, so an array stays undeletable for as long as the
    // cluster exists, even after initJointCluster.
    if (done) {
        joint->borrowed.insert(joint->borrowed.end(), {weights, joints, indices, counts});
    }
    step("addNode " + name(*joint) + " " + name(*mesh) + " " + name(weights) + " " + name(joints) +
         " " + name(indices) + " " + name(counts) + (done ? "" : " refused"));
    return true;
}

bool ObjectOps::makeArray() {
    const uint32_t sizes[] = {VyrnVertexArray::kByte, VyrnVertexArray::kShort,
                              VyrnVertexArray::kFloat};
    // Mostly of the layouts that the roles take: positions and normals, colours, texture
    // coordinates, bone indices and weights, and the single values of a cluster.
    static const uint32_t kLayouts[][2] = {{3, 2}, {3, 4}, {3, 1}, {4, 1}, {2, 4},
                                           {2, 2}, {4, 4}, {4, 2}, {1, 2}};
    const uint32_t* layout = kLayouts[mRandom.below(std::size(kLayouts))];
    const bool usual = mRandom.chance(80);
    // Mostly 4 or 8 vertices, from 4 shifted by 0 or 1, and otherwise 1 to 8. Few distinct counts
    // make it likely that two arrays drawn for one buffer agree in length.
    const uint32_t vertices = mRandom.chance(70) ? 4u << mRandom.below(2) : 1 + mRandom.below(8);
    const uint32_t components = usual ? layout[0] : 1 + mRandom.below(4);
    const uint32_t size = usual ? layout[1] : sizes[mRandom.below(3)];
    VyrnVertexArray* array = VyrnVertexArray::create(vertices, components, size);
    if (!array) {
        fault("no vertex array of a valid layout");
        return false;
    }
    for (uint32_t v = 0; v < vertices; ++v) {
        float values[4];
        for (float& value : values) {
            // Single-component arrays get 0 to 3, which stay below the usual 4 vertices and so can
            // pass as vertex indices or counts. Wider integer arrays get 0 to 7, and float arrays
            // take small values of either sign.
            value = size == VyrnVertexArray::kFloat
                        ? mRandom.around(2)
                        : static_cast<float>(mRandom.between(0, components == 1 ? 3 : 7));
        }
        array->setValue(v, values);
    }
    array->setUsesBufferObject(mRandom.chance(50));
    step("makeArray #" + std::to_string(addObject(array)) + " " + std::to_string(vertices) + "x" +
         std::to_string(components) + "x" + std::to_string(size));
    return true;
}

// A refused array is noted in the step and the buffer is kept without it, so buffers lacking
// positions also enter the pool.
bool ObjectOps::makeBuffer() {
    // Mostly with arrays from the start, so that meshes have something to draw and deform.
    auto* buffer = new VyrnVertexBuffer;
    std::string text;
    if (VyrnVertexArray* positions = mRandom.chance(75) ? maybeArray(3) : nullptr) {
        const bool done =
            buffer->setPositions(positions, mRandom.chance(70) ? 1 : mRandom.unit(), nullptr, true);
        text += " positions " + name(positions) + (done ? "" : " refused");
    }
    if (VyrnVertexArray* normals = mRandom.chance(40) ? maybeArray(3) : nullptr) {
        const bool done = buffer->setNormals(normals);
        text += " normals " + name(normals) + (done ? "" : " refused");
    }
    if (VyrnVertexArray* colors =
            mRandom.chance(30) ? maybeArray(4, VyrnVertexArray::kByte) : nullptr) {
        const bool done = buffer->setColors(colors);
        text += " colors " + name(colors) + (done ? "" : " refused");
    }
    if (VyrnVertexArray* texCoords = mRandom.chance(40) ? maybeArray(2) : nullptr) {
        const bool done = buffer->setTexCoords(0, texCoords, 1, nullptr);
        text += " texCoords " + name(texCoords) + (done ? "" : " refused");
    }
    step("makeBuffer #" + std::to_string(addObject(buffer)) + text);
    return true;
}

bool ObjectOps::makeStrips() {
    uint32_t lengths[3];
    const uint32_t strips = 1 + mRandom.below(3);
    uint32_t total = 0;
    for (uint32_t i = 0; i < strips; ++i) {
        // Lengths of 1 to 5, so some strips are too short for a triangle. Three strips of 5 give
        // at most 15 indices, which is the size of the array below.
        lengths[i] = 1 + mRandom.below(5);
        total += lengths[i];
    }
    VyrnTriangleStripArray* array = nullptr;
    if (mRandom.chance(50)) {
        // Implicit indices starting at 0, 1 or 2. The other branch lists its indices, up to 8,
        // which can lie beyond the vertices of the buffer that a mesh is given.
        array = new VyrnTriangleStripArray(mRandom.below(3), lengths, strips);
    } else {
        uint32_t indices[15];
        for (uint32_t i = 0; i < total; ++i) {
            indices[i] = mRandom.below(9);
        }
        array = new VyrnTriangleStripArray(indices, total, lengths, strips);
    }
    step("makeStrips #" + std::to_string(addObject(array)) + " of " + std::to_string(total));
    return true;
}

bool ObjectOps::makeAppearance() {
    auto* appearance = new VyrnAppearance;
    appearance->setLayer(mRandom.between(-1, 2));
    step("makeAppearance #" + std::to_string(addObject(appearance)));
    return true;
}

bool ObjectOps::makeMaterial() {
    auto* material = new VyrnMaterial;
    material->setColor(VyrnMaterial::kDiffuse, static_cast<uint32_t>(mRandom.next()));
    step("makeMaterial #" + std::to_string(addObject(material)));
    return true;
}

bool ObjectOps::makeTexture() {
    auto* image = mRandom.chance(70) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
    auto* texture = new VyrnTexture2D(image);
    const std::string imageName = name(image);
    step("makeTexture #" + std::to_string(addObject(texture)) + " image " + imageName);
    return true;
}

bool ObjectOps::makeImage() {
    const VyrnImageBase::e_component_type format = kFormats[mRandom.below(std::size(kFormats))];
    const int32_t width = 1 << mRandom.below(4);
    // One height in five comes from 1 to 7 and so may not be a power of two; the width is always
    // 1, 2, 4 or 8.
    const int32_t height = mRandom.chance(80) ? 1 << mRandom.below(4) : mRandom.between(1, 7);
    // Four bytes a pixel, as much as the widest of the formats needs, so the buffer is large
    // enough whichever format was drawn.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (uint8_t& byte : pixels) {
        byte = static_cast<uint8_t>(mRandom.next());
    }
    auto* image = new VyrnImage2D(format, width, height, pixels.data());
    step("makeImage #" + std::to_string(addObject(image)) + " format " + std::to_string(format) +
         " " + std::to_string(width) + "x" + std::to_string(height));
    return true;
}

// Component count and interpolation are drawn separately, so a combination such as slerp over a
// single component occurs.
bool ObjectOps::makeSequence() {
    const uint32_t componentChoices[] = {1, 3, 4, 2};
    const uint32_t components = componentChoices[mRandom.below(4)];
    const uint32_t keyframes = 1 + mRandom.below(4);
    // Step, linear, spline, slerp and squad.
    const uint32_t interpolation = 176 + mRandom.below(5);
    auto* sequence = new VyrnKeyframeSequence(keyframes, components, interpolation);
    int32_t time = 0;
    for (uint32_t i = 0; i < keyframes; ++i) {
        float values[4];
        for (float& value : values) {
            value = mRandom.around(1);
        }
        sequence->setKeyframe(i, time, values);
        // The increment may be 0, so two keys can share a time.
        time += mRandom.between(0, 400);
    }
    // time has moved on past the last key by one more increment. With keys at 0 and 100 and a last
    // increment of 30 it is 130, and taking off 50 gives a duration of 80, before the last key.
    // The lower bound keeps the duration at 1 or more.
    sequence->setDuration(std::max(1, time + mRandom.between(-50, 100)));
    sequence->setRepeatMode(mRandom.chance(50) ? kRepeatLoop : kRepeatConstant);
    step("makeSequence #" + std::to_string(addObject(sequence)) + " " + std::to_string(keyframes) +
         "x" + std::to_string(components) + " interpolation " + std::to_string(interpolation));
    return true;
}

bool ObjectOps::makeController() {
    auto* controller = new VyrnAnimationController;
    // The end can lie up to 100 before the start, which gives an interval that is turned round.
    controller->setActiveInterval(mTime, mTime + mRandom.between(-100, 2000));
    controller->setPosition(0, mTime);
    step("makeController #" + std::to_string(addObject(controller)));
    return true;
}

bool ObjectOps::makeTrack() {
    // Null when the pool has no sequence, so a track without one is made then.
    auto* sequence = pickAs<VyrnKeyframeSequence>(Object3DType::kKeyframeSequence);
    const int32_t property = kProperties[mRandom.below(std::size(kProperties))];
    auto* track = new VyrnAnimationTrack(sequence, property);
    auto* controller = mRandom.chance(80)
                           ? pickAs<VyrnAnimationController>(Object3DType::kAnimationController)
                           : nullptr;
    track->setController(controller);
    const std::string text = " sequence " + name(sequence) + " property " +
                             std::to_string(property) + " controller " + name(controller);
    step("makeTrack #" + std::to_string(addObject(track)) + text);
    return true;
}

bool ObjectOps::makeSprite() {
    auto* image = pickAs<VyrnImage2D>(Object3DType::kImage2D);
    auto* sprite = new VyrnSprite2D(image, mRandom.between(-4, kSide), mRandom.between(-4, kSide));
    sprite->setYCrCb(mRandom.chance(50));
    sprite->setLayer(static_cast<int8_t>(mRandom.between(-2, 2)));
    sprite->setVisible(mRandom.chance(80));
    // Put together before add(), which may move the pool's elements.
    const std::string text = " image " + name(image) + (sprite->isYCrCb() ? " YCrCb" : "");
    // A sprite is not an engine object with a class number here, so it goes through add() with its
    // own kind and not through addObject.
    Entry& entry = add(Kind::kSprite);
    entry.sprite = sprite;
    step("makeSprite #" + std::to_string(entry.id) + text);
    return true;
}

VyrnObject3D* ObjectOps::newShader(bool vertex) {
    // Mostly one that compiles.
    const uint32_t which = mRandom.chance(80) ? mRandom.below(2) : 2;
    const char* source = vertex ? kVertexSources[which] : kFragmentSources[which];
    // The length includes the terminating zero.
    const auto length = static_cast<int32_t>(std::strlen(source) + 1);
    VyrnObject3D* shader = nullptr;
    if (vertex) {
        shader = new VyrnVertexShader(source, nullptr, length, 0);
    } else {
        shader = new VyrnFragmentShader(source, nullptr, length, 0);
    }
    step(std::string(vertex ? "makeVertexShader #" : "makeFragmentShader #") +
         std::to_string(addObject(shader)) + " source " + std::to_string(which));
    return shader;
}

bool ObjectOps::makeShader() {
    newShader(mRandom.chance(50));
    return true;
}

// Vertex and fragment shader are drawn independently, so a pair may lack a partner, contain a
// shader that did not compile, or be the textured fragment shader with the plain vertex shader.
// The program joins the pool whether it linked or not. Steps for new shaders come before the step
// for the program.
bool ObjectOps::makeProgram() {
    // Mostly of shaders of its own, since those of the pool come and go.
    auto* vertex = mRandom.chance(60) ? static_cast<VyrnVertexShader*>(newShader(true))
                                      : pickAs<VyrnVertexShader>(Object3DType::kVertexShader);
    auto* fragment = mRandom.chance(60) ? static_cast<VyrnFragmentShader*>(newShader(false))
                                        : pickAs<VyrnFragmentShader>(Object3DType::kFragmentShader);
    auto* program = new VyrnShaderProgram(vertex, fragment);
    const std::string text = " " + name(vertex) + " " + name(fragment);
    const bool linked = program->getProgramID() > 0;
    step("makeProgram #" + std::to_string(addObject(program)) + text +
         (linked ? "" : " not linked"));
    return true;
}

bool ObjectOps::makeUniforms() {
    auto* uniforms = new VyrnShaderUniforms;
    // The uniform names used here are those that the shader sources above declare. A set need not
    // match the program it is later used with.
    const int32_t color = uniforms->addUniform("u_color", VyrnShaderVariable::kVec4, 0);
    uniforms->setUniformValue(color, mRandom.unit(), mRandom.unit(), mRandom.unit(), 1.0f);
    std::string text;
    if (mRandom.chance(80)) {
        // What the matrix follows must outlive the binding.
        Entry* source = pickNode();
        const int32_t matrix =
            uniforms->addUniform("u_modelViewProjection", VyrnShaderVariable::kMat4, 0);
        if (source) {
            // From now on the set points at the node, and forEachUniformReference reports it as
            // blocking. Without a node in the pool the matrix is left unbound.
            uniforms->bindUniformValue(matrix, source->object, kBindModelViewProjection);
        }
        text += " matrix of " + (source ? name(*source) : "null");
    }
    if (mRandom.chance(60)) {
        auto* texture = pickAs<VyrnTexture2D>(Object3DType::kTexture2D);
        const int32_t sampler =
            uniforms->addUniform("u_texture", VyrnShaderVariable::kSampler2D, 0);
        uniforms->setUniformValue(sampler, texture);
        text += " texture " + name(texture);
    }
    step("makeUniforms #" + std::to_string(addObject(uniforms)) + text);
    return true;
}

bool ObjectOps::makeShaderAppearance() {
    auto* program =
        mRandom.chance(90) ? pickAs<VyrnShaderProgram>(Object3DType::kShaderProgram) : nullptr;
    auto* appearance = new VyrnShaderAppearance;
    appearance->setShaderProgram(program);
    std::string text = " program " + name(program) + " uniforms";
    // Zero, one or two sets; one may be null, and the same set may be added twice.
    for (uint32_t i = mRandom.below(3); i > 0; --i) {
        auto* uniforms = pickAs<VyrnShaderUniforms>(Object3DType::kShaderUniforms);
        appearance->addShaderUniforms(uniforms);
        text += " " + name(uniforms);
    }
    appearance->setLayer(mRandom.between(-1, 2));
    step("makeShaderAppearance #" + std::to_string(addObject(appearance)) + text);
    return true;
}

bool ObjectOps::changeShaders() {
    if (mRandom.chance(50)) {
        auto* program = pickAs<VyrnShaderProgram>(Object3DType::kShaderProgram);
        if (!program) {
            return false;
        }
        auto* vertex = pickAs<VyrnVertexShader>(Object3DType::kVertexShader);
        auto* fragment = pickAs<VyrnFragmentShader>(Object3DType::kFragmentShader);
        program->setShaders(vertex, fragment);
        // Linking again is a separate call after the shaders have been exchanged. A failed link is
        // noted and the program stays in the pool.
        program->linkProgram();
        step("setShaders " + name(program) + " " + name(vertex) + " " + name(fragment) +
             ", linkProgram" + (program->getProgramID() > 0 ? "" : " not linked"));
        return true;
    }
    auto* appearance = pickAs<VyrnShaderAppearance>(Object3DType::kShaderAppearance);
    if (!appearance) {
        return false;
    }
    if (mRandom.chance(50)) {
        auto* program = pickAs<VyrnShaderProgram>(Object3DType::kShaderProgram);
        appearance->setShaderProgram(program);
        step("setShaderProgram " + name(appearance) + " " + name(program));
    } else {
        appearance->removeShaderUniforms();
        step("removeShaderUniforms " + name(appearance));
    }
    return true;
}

// Operations on the pool

bool ObjectOps::deleteOne() {
    const std::map<const void*, int> blocking = blockingReferences();
    Entry* entry = pick([&](const Entry& candidate) { return mayDelete(candidate, blocking); });
    if (!entry) {
        return false;
    }
    step("delete " + name(*entry));
    destroy(*entry);
    return true;
}

// The child may be the group itself, one of its ancestors, or a node that already has a parent.
// The engine has to sort these out, and a refusal is simply noted.
bool ObjectOps::addChild() {
    Entry* group = pickGroup();
    Entry* child = pickNode();
    if (!group || !child) {
        return false;
    }
    auto* parent = static_cast<VyrnGroup*>(group->object->getNodeObject()->getGroupObject());
    const bool added = parent->addChild(child->object->getNodeObject(), mRandom.between(-1, 3));
    step("addChild " + name(*group) + " <- " + name(*child) + (added ? "" : " refused"));
    return true;
}

bool ObjectOps::removeChild() {
    Entry* group = pick([](const Entry& entry) {
        return entry.object && entry.object->getNodeObject() &&
               entry.object->getNodeObject()->getGroupObject() &&
               entry.object->getNodeObject()->getGroupObject()->getChildCount() > 0;
    });
    if (!group) {
        return false;
    }
    VyrnGroup* parent = group->object->getNodeObject()->getGroupObject();
    const uint32_t count = parent->getChildCount();
    // 0 and 1 use removeChild, 2 uses removeChildFast, and 3 removes a range if there are two
    // children or more. With a single child, 3 falls through to removeChild.
    const int32_t way = mRandom.between(0, 3);
    if (way == 3 && count > 1) {
        const int32_t first = mRandom.between(0, static_cast<int32_t>(count) - 1);
        // May equal the child count, one past the last index. For three children a range such as
        // 1..3 is possible.
        const int32_t last = mRandom.between(first, static_cast<int32_t>(count));
        parent->removeChildrens(first, last);
        step("removeChildrens " + name(*group) + " " + std::to_string(first) + ".." +
             std::to_string(last));
        return true;
    }
    VyrnNode* child = parent->getChild(mRandom.below(count));
    if (way == 2) {
        parent->removeChildFast(child);
    } else {
        parent->removeChild(child);
    }
    step(std::string(way == 2 ? "removeChildFast " : "removeChild ") + name(*group) + " -> " +
         name(child));
    return true;
}

bool ObjectOps::duplicate() {
    Entry* entry = pick([](const Entry& candidate) { return candidate.object != nullptr; });
    if (!entry) {
        return false;
    }
    // The name is taken before addTree, which adds entries and can leave the entry pointer
    // dangling.
    const std::string source = name(*entry);
    VyrnObject3D* copy = entry->object->duplicate();
    const uint32_t first = mNextId;
    const uint32_t id = addTree(copy);
    step("duplicate " + source + " -> " + (copy ? "#" + std::to_string(id) : "null") +
         (mNextId > first + 1
              ? " with #" + std::to_string(first + 1) + "..#" + std::to_string(mNextId - 1)
              : ""));
    return true;
}

// Exchanges one part of a mesh at a time. Indices go up to 2 or 3 no matter how many submeshes or
// appearances the mesh has, so some are out of its range.
bool ObjectOps::setMeshParts() {
    Entry* entry = pickMesh();
    if (!entry) {
        return false;
    }
    VyrnMesh* mesh = entry->object->getNodeObject()->getMeshObject();
    const std::string what = name(*entry);
    switch (mRandom.below(5)) {
        case 0: {
            auto* buffer = mRandom.chance(85) ? pickBuffer() : nullptr;
            mesh->setVertexBuffer(buffer);
            step("setVertexBuffer " + what + " " + name(buffer));
            break;
        }
        case 1: {
            auto* strips = mRandom.chance(85)
                               ? pickAs<VyrnIndexBuffer>(Object3DType::kTriangleStripArray)
                               : nullptr;
            const uint32_t submesh = mRandom.below(3);
            mesh->setIndexBuffer(submesh, strips);
            step("setIndexBuffer " + what + " " + std::to_string(submesh) + " " + name(strips));
            break;
        }
        case 2: {
            Entry* chosen = mRandom.chance(85) ? pick([](const Entry& candidate) {
                return candidate.object &&
                       (candidate.object->getType() == Object3DType::kAppearance ||
                        candidate.object->getType() == Object3DType::kShaderAppearance);
            })
                                               : nullptr;
            auto* appearance = chosen ? static_cast<VyrnAppearanceBase*>(chosen->object) : nullptr;
            const uint32_t slot = mRandom.below(3);
            // A shader appearance can go in through its own setter or through the general one;
            // both routes are taken.
            if (appearance && appearance->getType() == Object3DType::kShaderAppearance &&
                mRandom.chance(50)) {
                mesh->setShaderAppearance(slot, static_cast<VyrnShaderAppearance*>(appearance));
            } else {
                mesh->setAppearance(slot, appearance);
            }
            step("setAppearance " + what + " " + std::to_string(slot) + " " + name(appearance));
            break;
        }
        case 3: {
            const uint32_t slot = mRandom.below(3);
            const int32_t index = mRandom.between(-1, 3);
            mesh->setActiveAppearance(slot, index);
            step("setActiveAppearance " + what + " " + std::to_string(slot) + " " +
                 std::to_string(index));
            break;
        }
        default: {
            // Not null, since the mesh picked above passes the same test. It may be that very
            // mesh, so a mesh can be asked to refer to itself.
            Entry* other = pickMesh();
            VyrnMesh* source = other->object->getNodeObject()->getMeshObject();
            const bool done = mesh->referenceTo(source);
            step("referenceTo " + what + " " + name(*other) + (done ? "" : " refused"));
            break;
        }
    }
    return true;
}

// Gives the mesh the buffer of its own that deformers write into. Meshes prepared here are what
// addClusterNode prefers.
bool ObjectOps::initDeformed() {
    Entry* entry = pickMesh();
    if (!entry) {
        return false;
    }
    const bool made = entry->object->getNodeObject()->getMeshObject()->initDeformedVB();
    step("initDeformedVB " + name(*entry) + (made ? "" : " refused"));
    return true;
}

bool ObjectOps::setBufferArrays() {
    auto* buffer = pickAs<VyrnVertexBuffer>(Object3DType::kVertexBuffer);
    if (!buffer) {
        return false;
    }
    // 0 setPositions, 1 setPositionsPTR, 2 normals, 3 colours, 4 texture coordinates, 5 the
    // default colour. The table below holds the wanted component count for each, with 0 for no
    // wish.
    const uint32_t role = mRandom.below(6);
    const uint32_t wanted[] = {3, 3, 3, mRandom.chance(50) ? 3u : 4u, 2, 0};
    VyrnVertexArray* array = maybeArray(wanted[role], role == 3 ? VyrnVertexArray::kByte : 0);
    const float bias[3] = {mRandom.around(1), mRandom.around(1), mRandom.around(1)};
    // One time in five the scale is 0, which collapses the scaled values to the bias.
    const float scale = mRandom.chance(20) ? 0 : mRandom.around(2);
    const std::string what = name(buffer) + " " + name(array);
    bool done = false;
    switch (role) {
        case 0: {
            done = buffer->setPositions(array, scale, mRandom.chance(50) ? bias : nullptr,
                                        mRandom.chance(80));
            // setPositions makes the buffer observe its array, so the buffer's earlier note of an
            // unobserved one is dropped.
            for (auto it = mUnobserved.begin(); it != mUnobserved.end();) {
                it = it->first == buffer ? mUnobserved.erase(it) : std::next(it);
            }
            step("setPositions " + what);
            break;
        }
        case 1: {
            const float scaleBias[4] = {scale, bias[0], bias[1], bias[2]};
            done = buffer->setPositionsPTR(array, mRandom.chance(50) ? scaleBias : nullptr);
            for (auto it = mUnobserved.begin(); it != mUnobserved.end();) {
                it = it->first == buffer ? mUnobserved.erase(it) : std::next(it);
            }
            // Reads back what is bound instead of trusting the argument, since the call may have
            // been refused. The pair makes forEachReference treat these positions as blocking.
            if (buffer->getPositions()) {
                mUnobserved.insert({buffer, buffer->getPositions()});
            }
            step("setPositionsPTR " + what);
            break;
        }
        case 2:
            done = buffer->setNormals(array);
            step("setNormals " + what);
            break;
        case 3:
            done = buffer->setColors(array);
            step("setColors " + what);
            break;
        case 4: {
            const uint32_t unit = mRandom.below(2);
            done = buffer->setTexCoords(unit, array, scale, mRandom.chance(50) ? bias : nullptr);
            step("setTexCoords " + what + " unit " + std::to_string(unit));
            break;
        }
        default:
            buffer->setDefaultColor(static_cast<uint32_t>(mRandom.next()));
            step("setDefaultColor " + name(buffer));
            // Returns early because there is no result to append to the step.
            return true;
    }
    if (!done) {
        // Each case has pushed its step by now, so the last one is the step this result belongs
        // to.
        mReport.steps.back() += " refused";
    }
    return true;
}

// The array attributes set here are unobserved references. They keep the array from being deleted
// until the attribute is replaced or the buffer goes.
bool ObjectOps::setAttribute() {
    Entry* entry = pickType(Object3DType::kVertexBuffer);
    if (!entry) {
        return false;
    }
    auto* buffer = static_cast<VyrnVertexBuffer*>(entry->object);
    const char* attribute = kAttributeNames[mRandom.below(std::size(kAttributeNames))];
    if (mRandom.chance(25)) {
        buffer->setAttribute(attribute, mRandom.around(1), mRandom.around(1), 0, 1);
        step("setAttribute " + name(*entry) + " " + attribute + " constant");
        return true;
    }
    // An array that this buffer owns may serve it as an attribute too.
    Entry* array = pick([&](const Entry& candidate) {
        return candidate.object && candidate.object->getType() == Object3DType::kVertexArray &&
               (!candidate.owner || candidate.owner == buffer);
    });
    auto* values = array ? static_cast<VyrnVertexArray*>(array->object) : nullptr;
    const bool done =
        buffer->setAttribute(attribute, values, mRandom.between(0, 4), mRandom.between(0, 1));
    step("setAttribute " + name(*entry) + " " + attribute + " " + name(values) +
         (done ? "" : " refused"));
    return true;
}

bool ObjectOps::adoptArray() {
    auto* buffer = pickAs<VyrnVertexBuffer>(Object3DType::kVertexBuffer);
    if (!buffer) {
        return false;
    }
    VyrnVertexArray* roles[] = {buffer->getPositions(), buffer->getColors(), buffer->getNormals(),
                                buffer->getTexCoords(0), buffer->getTexCoords(1)};
    const int32_t role = mRandom.between(0, 4);
    // find() gives null for an empty role, so that case ends here together with arrays that
    // already have an owner.
    Entry* array = find(roles[role]);
    if (!array || array->owner) {
        return false;
    }
    // Only what no other object holds without observing can be given away.
    int32_t own = 0;
    Entry* self = find(buffer);
    forEachReference(*self, [&](const void* target, bool blocks) {
        own += target == array->object && blocks ? 1 : 0;
    });
    const std::map<const void*, int> blocking = blockingReferences();
    const auto found = blocking.find(array->object);
    if (found != blocking.end() && found->second > own) {
        return false;
    }
    if (!buffer->adopt(roles[role])) {
        // The array was read from this buffer a moment ago, so a refusal contradicts the buffer's
        // own state and counts as a fault rather than a normal outcome.
        fault("adopt refused " + name(roles[role]) + ", bound to " + name(buffer) + " in role " +
              std::to_string(role));
        return false;
    }
    // The first role that holds the array is the one that owns it.
    int32_t owning = 0;
    // Ends at role at the latest. If one array serves as both positions and normals and role 2 was
    // drawn, the loop stops at 0, and that is where dropLostArrays will look for it.
    while (roles[owning] != roles[role]) {
        ++owning;
    }
    array->owner = buffer;
    array->ownedRole = owning;
    step("adopt " + name(buffer) + " " + name(*array) + " role " + std::to_string(owning));
    return true;
}

bool ObjectOps::setBoneInfluences() {
    VyrnVertexArray* indices = maybeArray(4, VyrnVertexArray::kFloat);
    VyrnVertexArray* weights = maybeArray(4, VyrnVertexArray::kFloat);
    // Reaches kBoneSlots itself, one past the last valid slot.
    const uint32_t slot = mRandom.below(VyrnVertexBuffer::kBoneSlots + 1);
    const bool last = mRandom.chance(50);
    if (mRandom.chance(50)) {
        auto* skinned = pickAs<VyrnSkinnedMesh>(Object3DType::kSkinnedMesh);
        if (!skinned) {
            return false;
        }
        const bool done = skinned->setBoneInfluences(indices, weights, slot, last);
        step("setBoneInfluences " + name(skinned) + " " + name(indices) + " " + name(weights) +
             " set " + std::to_string(slot) + (done ? "" : " refused"));
        return true;
    }
    auto* buffer = pickAs<VyrnVertexBuffer>(Object3DType::kVertexBuffer);
    if (!buffer) {
        return false;
    }
    const bool done = buffer->setBoneInfluences(indices, weights, slot, last);
    step("setBoneInfluences " + name(buffer) + " " + name(indices) + " " + name(weights) +
         " slot " + std::to_string(slot) + (done ? "" : " refused"));
    return true;
}

bool ObjectOps::setBones() {
    auto* skinned = pickAs<VyrnSkinnedMesh>(Object3DType::kSkinnedMesh);
    if (!skinned || !skinned->getSkeleton()) {
        return false;
    }
    std::vector<VyrnNode*> nodes;
    std::vector<VyrnNode*> open = {skinned->getSkeleton()};
    while (!open.empty()) {
        VyrnNode* node = open.back();
        open.pop_back();
        // Nodes without a pool entry are walked through but not offered as bones.
        if (find(node)) {
            nodes.push_back(node);
        }
        if (VyrnGroup* group = node->getGroupObject()) {
            open.insert(open.end(), group->getChildren().begin(), group->getChildren().end());
        }
    }
    VyrnNode* bones[4] = {};
    const uint32_t count = mRandom.below(5);
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        // Drawn with repetition, so one node can be given as several bones. The count goes from 0
        // to 4, the size of the array.
        bones[i] = nodes[mRandom.below(static_cast<uint32_t>(nodes.size()))];
        text += " " + name(bones[i]);
    }
    const bool done = skinned->setBones(bones, count);
    step("setBones " + name(skinned) + text + (done ? "" : " refused"));
    return true;
}

bool ObjectOps::setMorphWeights() {
    auto* morphing = pickAs<VyrnMorphingMesh>(Object3DType::kMorphingMesh);
    if (!morphing) {
        return false;
    }
    float weights[4];
    for (float& weight : weights) {
        weight = mRandom.around(1);
    }
    // Up to four weights are passed, while makeMorphingMesh gives at most three targets, so the
    // counts often disagree.
    const uint32_t count = mRandom.below(5);
    morphing->setWeights(weights, count);
    step("setWeights " + name(morphing) + " " + std::to_string(count));
    return true;
}

// Prefers a mesh that already has a deformed buffer and takes any mesh when there is none. The
// arrays come as the pool has them, so they may not fit the mesh.
bool ObjectOps::addClusterNode() {
    Entry* cluster = pickType(Object3DType::kCluster);
    Entry* mesh = mRandom.chance(80) ? pick([](const Entry& candidate) {
        VyrnNode* node = candidate.object ? candidate.object->getNodeObject() : nullptr;
        return node && node->getMeshObject() && node->getMeshObject()->getDeformedVertexBuffer();
    })
                                     : nullptr;
    mesh = mesh ? mesh : pickMesh();
    VyrnVertexArray* weights = maybeArray(1, VyrnVertexArray::kShort);
    VyrnVertexArray* indices = maybeArray(1, VyrnVertexArray::kShort);
    if (!cluster || !mesh) {
        return false;
    }
    VyrnMesh* target = mesh->object->getNodeObject()->getMeshObject();
    const bool done = static_cast<VyrnCluster*>(cluster->object)->addNode(target, weights, indices);
    // Only an accepted entry makes the cluster hold the arrays, so a refused one must not keep
    // them from being deleted.
    if (done) {
        cluster->borrowed.insert(cluster->borrowed.end(), {weights, indices});
    }
    step("addNode " + name(*cluster) + " " + name(*mesh) + " " + name(weights) + " " +
         name(indices) + (done ? "" : " refused"));
    return true;
}

bool ObjectOps::writeArray() {
    auto* array = pickAs<VyrnVertexArray>(Object3DType::kVertexArray);
    if (!array) {
        return false;
    }
    // Can equal the vertex count, and up to two vertices are written from there, so some writes
    // reach past the end and are expected to be refused.
    const uint32_t first = mRandom.below(array->getVertexCount() + 1);
    const uint32_t count = mRandom.below(3);
    // 16 bytes is the widest vertex that makeArray produces, four components of four bytes. At
    // most two vertices are written, so 32 of the 48 bytes suffice.
    uint8_t bytes[3 * 16];
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(mRandom.below(8));
    }
    const bool done = array->set(first, count, bytes, mRandom.chance(70));
    step("set " + name(array) + " " + std::to_string(first) + "+" + std::to_string(count) +
         (done ? "" : " refused"));
    return true;
}

// Both the unit and the texture are drawn freely. A null texture or material clears the part and
// so releases the object that was there.
bool ObjectOps::setAppearanceParts() {
    auto* appearance = pickAs<VyrnAppearance>(Object3DType::kAppearance);
    if (!appearance) {
        return false;
    }
    if (mRandom.chance(70)) {
        auto* texture =
            mRandom.chance(85) ? pickAs<VyrnTexture2D>(Object3DType::kTexture2D) : nullptr;
        const uint32_t unit = mRandom.below(3);
        appearance->setTexture(unit, texture);
        step("setTexture " + name(appearance) + " " + std::to_string(unit) + " " + name(texture));
    } else {
        auto* material =
            mRandom.chance(70) ? pickAs<VyrnMaterial>(Object3DType::kMaterial) : nullptr;
        appearance->setMaterial(material);
        step("setMaterial " + name(appearance) + " " + name(material));
    }
    return true;
}

bool ObjectOps::setTextureImage() {
    auto* texture = pickAs<VyrnTexture2D>(Object3DType::kTexture2D);
    if (!texture) {
        return false;
    }
    auto* image = mRandom.chance(85) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
    // The texture borrows the image, and forEachReference reports it as blocking from here on.
    texture->setImage(image);
    texture->setFiltering(mRandom.between(208, 211), mRandom.between(208, 211));
    texture->setWrapping(mRandom.between(240, 241), mRandom.between(240, 241));
    step("setImage " + name(texture) + " " + name(image));
    return true;
}

bool ObjectOps::replaceSubImage() {
    auto* texture = pickAs<VyrnTexture2D>(Object3DType::kTexture2D);
    auto* image = pickAs<VyrnImage2D>(Object3DType::kImage2D);
    if (!texture || !image || !texture->getImage()) {
        return false;
    }
    // Within the texture, where GL takes it.
    const int32_t spareX = texture->getImage()->getWidth() - image->getWidth();
    const int32_t spareY = texture->getImage()->getHeight() - image->getHeight();
    if (spareX < 0 || spareY < 0) {
        return false;
    }
    const int32_t x = mRandom.between(0, spareX);
    const int32_t y = mRandom.between(0, spareY);
    texture->replaceSubImage(image, x, y);
    step("replaceSubImage " + name(texture) + " " + name(image) + " at " + std::to_string(x) + "," +
         std::to_string(y));
    // The image is uploaded in its own format, which OpenGL ES 2.0 takes only when it is the
    // texture's.
    if (image->getFormat() != texture->getImage()->getFormat() &&
        pGL_impl->glGetError() != GL_NO_ERROR) {
        mReport.steps.back() += ", refused by GL";
    }
    return true;
}

bool ObjectOps::changeImage() {
    auto* image = pickAs<VyrnImage2D>(Object3DType::kImage2D);
    if (!image) {
        return false;
    }
    // Room for 4x4 pixels of four bytes. The rectangle written in case 0 is at most 3x3, so it
    // does not read past the end.
    uint8_t bytes[4 * 4 * 4];
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(mRandom.next());
    }
    const std::string what = name(image);
    switch (mRandom.below(6)) {
        case 0: {
            // The corner can lie outside a small image, and the width or height can be 0.
            const uint32_t x = mRandom.below(5);
            const uint32_t y = mRandom.below(5);
            const uint32_t width = mRandom.below(4);
            const uint32_t height = mRandom.below(4);
            image->set(x, y, width, height, bytes);
            step("set " + what + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                 std::to_string(width) + "x" + std::to_string(height));
            break;
        }
        case 1: {
            // A size of 0 stands for the whole image.
            std::vector<uint8_t> pixels(image->getByteSize(), 0x5A);
            const uint32_t size = mRandom.below(image->getByteSize() + 1);
            image->set(pixels.data(), size);
            step("set " + what + " " + std::to_string(size) + " bytes");
            break;
        }
        case 2: {
            const VyrnImageBase::e_component_type format =
                kFormats[mRandom.below(std::size(kFormats))];
            // Changes format and size of an image that textures, sprites or backgrounds may be
            // using at the time.
            image->init(format, 1 << mRandom.below(3), 1 << mRandom.below(3));
            step("init " + what + " format " + std::to_string(format));
            break;
        }
        case 3:
            image->cleanImage();
            step("cleanImage " + what);
            break;
        case 4:
            image->flipVertical();
            step("flipVertical " + what);
            break;
        default: {
            // The corner may be negative and the part may be larger than the image. A part that is
            // returned belongs to the caller and joins the pool; null is noted as such.
            VyrnImage2D* part =
                image->createSubImage(mRandom.between(-1, 2), mRandom.between(-1, 2),
                                      1 + mRandom.below(4), 1 + mRandom.below(4));
            const std::string made = part ? "#" + std::to_string(addObject(part)) : "null";
            step("createSubImage " + what + " -> " + made);
            break;
        }
    }
    return true;
}

bool ObjectOps::addTrack() {
    // Tracks go to nodes, appearances, materials and textures. Whether the track's property means
    // something for the target is not checked.
    Entry* target = pick([](const Entry& entry) {
        return entry.object && (entry.object->getNodeObject() ||
                                entry.object->getType() == Object3DType::kAppearance ||
                                entry.object->getType() == Object3DType::kMaterial ||
                                entry.object->getType() == Object3DType::kTexture2D);
    });
    auto* track = pickAs<VyrnAnimationTrack>(Object3DType::kAnimationTrack);
    if (!target || !track) {
        return false;
    }
    if (mRandom.chance(30)) {
        // Passes the current time along, unlike the plain call below.
        target->object->addAnimationTrackWorldTime(track, mTime);
        step("addAnimationTrackWorldTime " + name(*target) + " " + name(track));
    } else {
        target->object->addAnimationTrack(track);
        step("addAnimationTrack " + name(*target) + " " + name(track));
    }
    return true;
}

bool ObjectOps::removeTrack() {
    Entry* target = pick([](const Entry& entry) {
        return entry.object && entry.object->getAnimationTrackCount() > 0;
    });
    if (!target) {
        return false;
    }
    // The tracks removed stay in the pool. Once no object or other holder refers to them, they can
    // be deleted.
    VyrnObject3D* object = target->object;
    switch (mRandom.below(3)) {
        case 0: {
            VyrnAnimationTrack* track =
                object->getAnimationTrack(mRandom.below(object->getAnimationTrackCount()));
            object->removeAnimationTrack(track);
            step("removeAnimationTrack " + name(*target) + " " + name(track));
            break;
        }
        case 1:
            object->removeAnimationTracks();
            step("removeAnimationTracks " + name(*target));
            break;
        default:
            object->removeOldAnimationTracks(mTime);
            step("removeOldAnimationTracks " + name(*target) + " " + std::to_string(mTime));
            break;
    }
    return true;
}

bool ObjectOps::setController() {
    auto* track = pickAs<VyrnAnimationTrack>(Object3DType::kAnimationTrack);
    if (!track) {
        return false;
    }
    auto* controller = mRandom.chance(80)
                           ? pickAs<VyrnAnimationController>(Object3DType::kAnimationController)
                           : nullptr;
    track->setController(controller);
    step("setController " + name(track) + " " + name(controller));
    return true;
}

bool ObjectOps::setTiming() {
    auto* controller = pickAs<VyrnAnimationController>(Object3DType::kAnimationController);
    if (!controller) {
        return false;
    }
    // The start is at most 500 in the past and the end may be up to 100 before now, so the
    // interval can be over already or even turned round. Position and speed are both set as of
    // mTime.
    controller->setActiveInterval(mTime - mRandom.between(0, 500),
                                  mTime + mRandom.between(-100, 900));
    controller->setPosition(mRandom.around(300), mTime);
    controller->setSpeed(mRandom.around(2), mTime);
    controller->setWeight(mRandom.unit() * 2);
    step("setTiming " + name(controller));
    return true;
}

bool ObjectOps::setCamera() {
    auto* world = pickAs<VyrnWorld>(Object3DType::kWorld);
    if (!world) {
        return false;
    }
    if (mRandom.chance(25)) {
        auto* background =
            mRandom.chance(80) ? pickAs<VyrnBackground>(Object3DType::kBackground) : nullptr;
        world->setBackground(background);
        step("setBackground " + name(world) + " " + name(background));
        return true;
    }
    auto* camera = mRandom.chance(85) ? pickAs<VyrnCamera>(Object3DType::kCamera) : nullptr;
    // The camera need not be part of this world, so drawing also meets an active camera outside
    // the tree.
    world->setActiveCamera(camera);
    step("setActiveCamera " + name(world) + " " + name(camera));
    return true;
}

// The scale factors may be negative or close to zero. Case 5 returns on its own because its step
// names the leader as well.
bool ObjectOps::moveNode() {
    Entry* entry = pickNode();
    if (!entry) {
        return false;
    }
    VyrnNode* node = entry->object->getNodeObject();
    switch (mRandom.below(6)) {
        case 0:
            node->setTranslation(mRandom.around(2), mRandom.around(2), mRandom.around(2));
            break;
        case 5: {
            // Leaders and followers unlink each other when either goes.
            Entry* leader = mRandom.chance(80) ? pickNode() : nullptr;
            VyrnNode* follows = leader ? leader->object->getNodeObject() : nullptr;
            node->setParentTransform(follows);
            step("setParentTransform " + name(*entry) + " " + name(follows));
            return true;
        }
        case 1:
            node->postRotate(mRandom.around(180), mRandom.around(1), mRandom.around(1),
                             mRandom.around(1));
            break;
        case 2: node->setScale(mRandom.around(2), mRandom.around(2), mRandom.around(2)); break;
        case 3:
            node->setRenderingEnable(mRandom.chance(80));
            node->setPickingEnable(mRandom.chance(80));
            break;
        default:
            node->setAlphaFactor(mRandom.unit());
            node->setScope(mRandom.chance(80) ? VyrnNode::kAllScopes : mRandom.between(0, 3));
            break;
    }
    step("move " + name(*entry));
    return true;
}

bool ObjectOps::alignNode() {
    Entry* entry = pickNode();
    if (!entry) {
        return false;
    }
    VyrnNode* node = entry->object->getNodeObject();
    // Null in about a third of the calls; otherwise any node, the one being aligned included.
    auto reference = [&]() -> VyrnNode* {
        Entry* other = mRandom.chance(70) ? pickNode() : nullptr;
        return other ? other->object->getNodeObject() : nullptr;
    };
    if (mRandom.chance(50)) {
        VyrnNode* z = reference();
        VyrnNode* y = reference();
        const int32_t zTarget = mRandom.between(VyrnNode::kNone, VyrnNode::kZAxis);
        const int32_t yTarget = mRandom.between(VyrnNode::kNone, VyrnNode::kZAxis);
        node->setAlignment(z, zTarget, y, yTarget);
        step("setAlignment " + name(*entry) + " " + name(z) + " " + std::to_string(zTarget) + " " +
             name(y) + " " + std::to_string(yTarget));
    } else {
        VyrnNode* to = reference();
        const bool done = node->align(to);
        step("align " + name(*entry) + " " + name(to) + (done ? "" : " failed"));
    }
    return true;
}

bool ObjectOps::billboardNode() {
    Entry* node = pickNode();
    auto* billboard = pickAs<VyrnBillboard>(Object3DType::kBillboard);
    if (!node || !billboard) {
        return false;
    }
    VyrnNode* holder = node->object->getNodeObject();
    switch (mRandom.below(3)) {
        case 0: {
            const bool only = mRandom.chance(30);
            // The billboard keeps its own entry in the pool whichever call is made here, so the
            // pool still deletes it.
            holder->AddBillboard(billboard, only);
            step("AddBillboard " + name(*node) + " " + name(billboard) + (only ? " only" : ""));
            break;
        }
        case 1:
            holder->RemoveBillboard(billboard);
            step("RemoveBillboard " + name(*node) + " " + name(billboard));
            break;
        default: {
            auto* image =
                mRandom.chance(80) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
            billboard->setImage2D(image);
            billboard->setAlphaThresholdFunction(mRandom.below(3), nullptr);
            step("setImage2D " + name(billboard) + " " + name(image));
            break;
        }
    }
    return true;
}

bool ObjectOps::pickRay() {
    Entry* entry = pickGroup();
    if (!entry) {
        return false;
    }
    VyrnGroup* group = entry->object->getNodeObject()->getGroupObject();
    VyrnRayIntersection hit;
    const int32_t scope = mRandom.chance(80) ? VyrnNode::kAllScopes : mRandom.between(0, 3);
    if (mRandom.chance(50)) {
        auto* camera = pickAs<VyrnCamera>(Object3DType::kCamera);
        // Picking through a camera needs a path between the camera and the group, which exists
        // only when both hang under the same root.
        if (!camera || camera->getRoot() != group->getRoot()) {
            return false;
        }
        const bool found = group->pick(scope, mRandom.unit(), mRandom.unit(), camera, &hit);
        step("pick " + name(*entry) + " through " + name(camera) + (found ? " hit" : ""));
        return true;
    }
    // The ray starts near the axis at z = 5 and runs towards negative z. With a direction of (0.2,
    // 0, -1) it has moved by 1 in x when it reaches z = 0, so it passes close to the origin.
    const bool found = group->pick(scope, mRandom.around(1), mRandom.around(1), 5,
                                   mRandom.around(0.2f), mRandom.around(0.2f), -1, &hit);
    step("pick " + name(*entry) + " along a ray" + (found ? " hit" : ""));
    return true;
}

bool ObjectOps::animate() {
    Entry* entry = pick([](const Entry& candidate) { return candidate.object != nullptr; });
    if (!entry) {
        return false;
    }
    VyrnNode* node = entry->object->getNodeObject();
    // A group is mostly updated as a whole tree; anything else, and now and then a group, is
    // animated through the call that all objects share.
    if (node && node->getGroupObject() && mRandom.chance(70)) {
        node->getGroupObject()->update(mTime);
        step("update " + name(*entry) + " at " + std::to_string(mTime));
    } else {
        entry->object->animate(mTime);
        step("animate " + name(*entry) + " at " + std::to_string(mTime));
    }
    return true;
}

bool ObjectOps::drawFrame() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    // Rendering a single node needs a camera already set in the graphics object. Without one, or
    // in three draws of four, a whole world is drawn.
    if (mRandom.chance(25) && graphics->getCamera()) {
        Entry* entry = pickNode();
        if (!entry) {
            return false;
        }
        VyrnTransform transform;
        transform.postTranslate(mRandom.around(1), mRandom.around(1), mRandom.around(1));
        graphics->render(entry->object->getNodeObject(), &transform);
        step("render " + name(*entry));
        // Checked here, after the step was recorded, so that a fault names the drawing and is
        // placed after the step that caused it.
        checkGL("rendering a node");
        return true;
    }
    auto* world = pickAs<VyrnWorld>(Object3DType::kWorld);
    if (!world) {
        return false;
    }
    graphics->render(world);
    step("render " + name(world));
    checkGL("rendering a world");
    return true;
}

bool ObjectOps::drawSprites() {
    Entry* entry = pick([](const Entry& candidate) { return candidate.kind == Kind::kSprite; });
    if (entry && mRandom.chance(50)) {
        VyrnSprite2D* sprite = entry->sprite;
        switch (mRandom.below(4)) {
            case 0: {
                auto* image =
                    mRandom.chance(85) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
                sprite->setImage(image);
                step("setImage " + name(*entry) + " " + name(image));
                break;
            }
            case 1:
                sprite->setYCrCb(!sprite->isYCrCb());
                step("setYCrCb " + name(*entry) + " " + (sprite->isYCrCb() ? "on" : "off"));
                break;
            case 2:
                sprite->setVisible(!sprite->isVisible());
                step("setVisible " + name(*entry) + " " + (sprite->isVisible() ? "on" : "off"));
                break;
            default:
                sprite->setRotation(mRandom.around(180));
                sprite->setCropPercentage(mRandom.unit(), mRandom.unit());
                step("setRotation " + name(*entry));
                break;
        }
    }
    // Reached on each call: after a change to a sprite, and also with no sprite in the pool, when
    // the layers are empty.
    VyrnGraphics2D::Instance()->render();
    step("render the 2D layers");
    checkGL("rendering the 2D layers");
    return true;
}

bool ObjectOps::setUpAgain() {
    // Refreshes the renderer while objects and their GL resources are in use, unlike the call in
    // install().
    setUpRenderer();
    step("refreshRenderImplementation");
    checkGL("setting the renderer up");
    return true;
}

bool ObjectOps::loseContext() {
    // The context goes without the engine being told, which takes the GL names that its objects
    // remember with it. refreshContext on the new context is what lets the engine recreate them.
    mContext.destroy();
    if (!mContext.create(kSide, kSide)) {
        fault("no new GL context: " + mContext.error());
        return false;
    }
    VyrnGraphics3D::Instance()->refreshContext();
    step("lose the context, refreshContext");
    checkGL("refreshing the context");
    return true;
}

bool ObjectOps::tearDown() {
    // Recorded first so that the deletions that follow appear under it. Objects have to go before
    // the engine, as at the end of a run; the ids and the time carry on afterwards.
    step("tear down");
    deleteAll();
    checkGL("deleting every object");
    uninstall();
    // Draws anew whether to use the fixed function, so the two installations may differ.
    return install();
}

// Models and clips

bool ObjectOps::loadModel() {
    auto* model = new VyrnModelInfo;
    const bool loaded = VyrnMyLoader::Instance()->loadModel("model.my", model);
    // The record joins the pool even if loading failed. Such a model may have no root, which is
    // why animateModel asks for one.
    Entry& entry = add(Kind::kModel);
    entry.model = model;
    step("loadModel #" + std::to_string(entry.id) + (loaded ? "" : " failed"));
    return true;
}

bool ObjectOps::duplicateModel() {
    Entry* source = pick([](const Entry& entry) { return entry.kind == Kind::kModel; });
    if (!source) {
        return false;
    }
    VyrnModelInfo* copy = source->model->createDuplicate();
    // The id is copied because add() below may move the elements and leave source dangling.
    const uint32_t sourceId = source->id;
    if (!copy) {
        step("duplicate #" + std::to_string(sourceId) + " -> null");
        return true;
    }
    Entry& entry = add(Kind::kModel);
    entry.model = copy;
    // Makes mayDelete keep the original for as long as this copy exists.
    entry.source = sourceId;
    step("duplicate #" + std::to_string(sourceId) + " -> #" + std::to_string(entry.id));
    return true;
}

bool ObjectOps::loadClip() {
    const char* file = kClipFiles[mRandom.below(std::size(kClipFiles))];
    VyrnAnimInfo* clip = VyrnAnimInfo::createFromFile(file);
    if (!clip) {
        // A missing file is an expected outcome and is still worth a step, so the result is true.
        step(std::string("createFromFile ") + file + " -> null");
        return true;
    }
    Entry& entry = add(Kind::kClip);
    entry.clip = clip;
    step("createFromFile " + std::string(file) + " -> #" + std::to_string(entry.id));
    return true;
}

bool ObjectOps::duplicateClip() {
    Entry* source = pick([](const Entry& entry) { return entry.kind == Kind::kClip; });
    if (!source) {
        return false;
    }
    VyrnAnimInfo* copy = source->clip->createDuplicate();
    const uint32_t sourceId = source->id;
    if (!copy) {
        step("duplicate #" + std::to_string(sourceId) + " -> null");
        return true;
    }
    Entry& entry = add(Kind::kClip);
    entry.clip = copy;
    // As with models, the copy holds its original in the pool through this id.
    entry.source = sourceId;
    step("duplicate #" + std::to_string(sourceId) + " -> #" + std::to_string(entry.id));
    return true;
}

// connectBlendedClipToModel is called in one draw of four, play in another, and connectClipToModel
// in the other two.
bool ObjectOps::connectClip() {
    Entry* clip = pick([](const Entry& entry) { return entry.kind == Kind::kClip; });
    Entry* model = pick([](const Entry& entry) { return entry.kind == Kind::kModel; });
    if (!clip || !model) {
        return false;
    }
    const bool loop = mRandom.chance(50);
    const float speed = mRandom.chance(80) ? 1 : mRandom.around(2);
    bool done = false;
    std::string how;
    switch (mRandom.below(4)) {
        case 0:
            done = clip->clip->connectBlendedClipToModel(model->model, mTime,
                                                         mRandom.between(0, 300), loop, speed);
            how = "connectBlendedClipToModel";
            break;
        case 1:
            // Takes no model: it acts on whatever the clip is connected to already. The model
            // picked above appears in the step but gains no connection, so it is not added to
            // connectedTo.
            clip->clip->play(mTime, speed, loop, mRandom.chance(30));
            how = "play";
            done = true;
            break;
        default:
            done = clip->clip->connectClipToModel(model->model, mTime, mRandom.chance(30), loop,
                                                  speed, mRandom.chance(50));
            how = "connectClipToModel";
            break;
    }
    // A connection that stops half way has lent some tracks already.
    if (how != "play") {
        clip->connectedTo.insert(model->id);
    }
    step(how + " " + name(*clip) + " " + name(*model) + (done ? "" : " refused"));
    return true;
}

bool ObjectOps::disconnectClip() {
    Entry* clip = pick([](const Entry& entry) { return entry.kind == Kind::kClip; });
    Entry* model = pick([](const Entry& entry) { return entry.kind == Kind::kModel; });
    if (!clip || !model) {
        return false;
    }
    const bool done = clip->clip->disconnectClipFromModel(model->model);
    // From now on this model no longer blocks the clip through connectedTo. mayDelete still holds
    // the clip back while the model names it as its current clip.
    clip->connectedTo.erase(model->id);
    step("disconnectClipFromModel " + name(*clip) + " " + name(*model) + (done ? "" : " refused"));
    return true;
}

bool ObjectOps::animateModel() {
    Entry* model = pick(
        [](const Entry& entry) { return entry.kind == Kind::kModel && entry.model->getRoot(); });
    if (!model) {
        return false;
    }
    VyrnGroup* root = model->model->getRoot();
    // Rendering the root by itself needs a camera in the graphics object; without one the model is
    // animated instead.
    if (mRandom.chance(60) || !VyrnGraphics3D::Instance()->getCamera()) {
        root->update(mTime);
        step("update " + name(*model) + " root at " + std::to_string(mTime));
        return true;
    }
    VyrnTransform transform;
    VyrnGraphics3D::Instance()->render(root, &transform);
    step("render " + name(*model) + " root");
    checkGL("rendering a model");
    return true;
}

bool ObjectOps::makePlayer() {
    Entry* model = pick([](const Entry& entry) { return entry.kind == Kind::kModel; });
    if (!model) {
        return false;
    }
    auto* player = new VyrnAnimationPlayer;
    const bool set = player->setModel(model->model);
    const uint32_t modelId = model->id;
    Entry& entry = add(Kind::kPlayer);
    entry.player = player;
    // For a player, source names the model it plays on, so mayDelete keeps the model until the
    // player is gone.
    entry.source = modelId;
    step("makePlayer #" + std::to_string(entry.id) + " for #" + std::to_string(modelId) +
         (set ? "" : " refused"));
    return true;
}

// The player loads clips by file name and keeps them itself, so they have no entries in the pool.
// destroy() has it free them before it is deleted.
bool ObjectOps::usePlayer() {
    Entry* entry = pick([](const Entry& candidate) { return candidate.kind == Kind::kPlayer; });
    if (!entry) {
        return false;
    }
    VyrnAnimationPlayer* player = entry->player;
    const char* clip = kClipFiles[mRandom.below(std::size(kClipFiles))];
    const std::string what = name(*entry) + " " + clip;
    switch (mRandom.below(6)) {
        // Shares the body with case 1, which doubles the chance of playing compared with the other
        // actions.
        case 0:
        case 1: {
            const int32_t blend = mRandom.chance(30) ? mRandom.between(0, 300) : 0;
            const bool played = player->playAnimation(mTime, clip, mRandom.chance(30),
                                                      mRandom.chance(50), mRandom.chance(20), blend,
                                                      0.5f + mRandom.unit(), mRandom.chance(50));
            step("playAnimation " + what + (played ? "" : " refused"));
            break;
        }
        case 2:
            player->stopAnimation();
            step("stopAnimation " + name(*entry));
            break;
        case 3:
            player->freeAnimation(clip);
            step("freeAnimation " + what);
            break;
        case 4:
            if (mRandom.chance(50)) {
                player->pauseCurrentAnimation(mTime);
                step("pauseCurrentAnimation " + name(*entry));
            } else {
                player->resumeCurrentAnimation(mTime);
                step("resumeCurrentAnimation " + name(*entry));
            }
            break;
        default:
            // The two times are drawn independently, so the end can come before the start.
            player->playClip(mTime, mRandom.between(0, 600), mRandom.between(0, 600));
            step("playClip " + name(*entry));
            break;
    }
    return true;
}

// Deformers whose arrays fit

template <typename T>
VyrnVertexArray* ObjectOps::newArray(uint32_t components, const std::vector<T>& values) {
    // The number of values has to be a multiple of components. sizeof(T) doubles as the component
    // type: 1 for bytes, 2 for shorts, 4 for floats. On failure the array is freed, a fault is
    // recorded and null is returned; on success it is in the pool.
    const auto vertices = static_cast<uint32_t>(values.size() / components);
    VyrnVertexArray* array = VyrnVertexArray::create(vertices, components, sizeof(T));
    if (!array || !array->set(0, vertices, values.data(), false)) {
        fault("no vertex array of " + std::to_string(vertices) + " vertices");
        delete array;
        return nullptr;
    }
    step("newArray #" + std::to_string(addObject(array)) + " " + std::to_string(vertices) + "x" +
         std::to_string(components) + "x" + std::to_string(sizeof(T)));
    return array;
}

VyrnMesh* ObjectOps::deformableMesh() {
    // Looks for positions of three 16-bit values. Without such a mesh, or in two draws of five, a
    // new buffer and mesh are built.
    Entry* entry = mRandom.chance(60) ? pick([](const Entry& candidate) {
        VyrnNode* node = candidate.object ? candidate.object->getNodeObject() : nullptr;
        VyrnMesh* mesh = node ? node->getMeshObject() : nullptr;
        VyrnVertexBuffer* buffer = mesh ? mesh->getVertexBuffer() : nullptr;
        VyrnVertexArray* positions = buffer ? buffer->getPositions() : nullptr;
        return positions && positions->hasLayout(3, VyrnVertexArray::kShort);
    })
                                      : nullptr;
    VyrnMesh* mesh = entry ? entry->object->getNodeObject()->getMeshObject() : nullptr;
    if (!mesh) {
        // Three to eight vertices with three components each.
        std::vector<int16_t> values(3 * (3 + mRandom.below(6)));
        for (int16_t& value : values) {
            value = static_cast<int16_t>(mRandom.between(-8, 8));
        }
        VyrnVertexArray* positions = newArray(3, values);
        if (!positions) {
            return nullptr;
        }
        auto* buffer = new VyrnVertexBuffer;
        buffer->setPositions(positions, 0.5f, nullptr, true);
        step("makeBuffer #" + std::to_string(addObject(buffer)) + " positions " + name(positions));
        mesh = new VyrnMesh;
        mesh->init(buffer, pickAs<VyrnIndexBuffer>(Object3DType::kTriangleStripArray),
                   pickAs<VyrnAppearance>(Object3DType::kAppearance));
        step("makeMesh #" + std::to_string(addObject(mesh)) + " buffer " + name(buffer));
    }
    // Done for a mesh from the pool as well as for a new one, since either may lack a deformed
    // buffer at this point.
    const bool made = mesh->initDeformedVB();
    step("initDeformedVB " + name(mesh) + (made ? "" : " refused"));
    // Callers take the vertex count from VyrnDeformedPositions, so a mesh whose deformed positions
    // cannot be reached is not handed out.
    return made && !VyrnDeformedPositions(mesh).isEmpty() ? mesh : nullptr;
}

// Everything handed over fits: the indices lie below the mesh's vertex count, and there are as
// many weights as indices. A refusal is therefore a fault, unlike in addClusterNode.
bool ObjectOps::fitClusterNode() {
    Entry* entry = pickType(Object3DType::kCluster);
    auto* cluster = entry ? static_cast<VyrnCluster*>(entry->object) : new VyrnCluster;
    if (!entry) {
        step("makeCluster #" + std::to_string(addObject(cluster)));
    }
    VyrnMesh* mesh = deformableMesh();
    if (!mesh) {
        // True although nothing was attached, since makers called so far may have added objects
        // whose steps must stay in the log.
        return true;
    }
    const uint32_t vertices = VyrnDeformedPositions(mesh).getVertexCount();
    const uint32_t listed = 1 + mRandom.below(4);
    std::vector<uint16_t> indices(listed);
    std::vector<uint16_t> weights(listed);
    for (uint32_t i = 0; i < listed; ++i) {
        // An index may occur twice, so one entry can move the same vertex more than once. Weights
        // use the full 16 bits, up to 65535.
        indices[i] = static_cast<uint16_t>(mRandom.below(vertices));
        weights[i] = static_cast<uint16_t>(mRandom.below(65536));
    }
    VyrnVertexArray* indexArray = newArray(1, indices);
    // An entry without weights is valid for a cluster, and one in five has none.
    VyrnVertexArray* weightArray = mRandom.chance(80) ? newArray(1, weights) : nullptr;
    if (!indexArray) {
        return true;
    }
    const std::string text =
        name(cluster) + " " + name(mesh) + " " + name(weightArray) + " " + name(indexArray);
    if (!cluster->addNode(mesh, weightArray, indexArray)) {
        fault("a cluster refused the fitting entry " + text);
        return true;
    }
    // Looks the entry up again because newArray and deformableMesh have added entries since it was
    // picked, which may have moved it. The cluster's own address is not affected.
    find(cluster)->borrowed.insert(find(cluster)->borrowed.end(), {weightArray, indexArray});
    step("addNode " + text);
    return true;
}

bool ObjectOps::fitJointNode() {
    Entry* entry = pickType(Object3DType::kJointCluster);
    auto* joint = entry ? static_cast<VyrnJointCluster*>(entry->object) : new VyrnJointCluster;
    if (!entry) {
        step("makeJointCluster #" + std::to_string(addObject(joint)));
    }
    VyrnMesh* mesh = deformableMesh();
    if (!mesh) {
        return true;
    }
    // Each cluster vertex stands for a run of up to two mesh vertices, and takes the transform of
    // one of the cluster vertices.
    const uint32_t vertices = VyrnDeformedPositions(mesh).getVertexCount();
    const uint32_t clusterVertices = 1 + mRandom.below(3);
    std::vector<uint8_t> counts(clusterVertices);
    std::vector<uint16_t> weights(clusterVertices);
    std::vector<uint16_t> joints(clusterVertices);
    std::vector<uint16_t> indices;
    for (uint32_t j = 0; j < clusterVertices; ++j) {
        // Each count is 0, 1 or 2. Counts of 2, 0 and 1 call for three indices, which the inner
        // loop appends in the same order.
        counts[j] = static_cast<uint8_t>(mRandom.below(3));
        weights[j] = mRandom.chance(30) ? 0 : static_cast<uint16_t>(mRandom.below(65536));
        // Refers to a cluster vertex, not a mesh vertex, so it stays below clusterVertices.
        joints[j] = static_cast<uint16_t>(mRandom.below(clusterVertices));
        for (uint32_t k = 0; k < counts[j]; ++k) {
            indices.push_back(static_cast<uint16_t>(mRandom.below(vertices)));
        }
    }
    // One index more than the counts use up. It keeps the array from being empty when all counts
    // are 0, since an array needs at least one vertex to be made.
    indices.push_back(0);
    VyrnVertexArray* countArray = newArray(1, counts);
    VyrnVertexArray* weightArray = newArray(1, weights);
    // Only a rigid joint cluster takes this list; a smooth one is given null.
    VyrnVertexArray* jointArray = joint->isRigid() ? newArray(1, joints) : nullptr;
    VyrnVertexArray* indexArray = newArray(1, indices);
    if (!countArray || !weightArray || !indexArray || (joint->isRigid() && !jointArray)) {
        return true;
    }
    const std::string text = name(joint) + " " + name(mesh) + " " + name(weightArray) + " " +
                             name(jointArray) + " " + name(indexArray) + " " + name(countArray);
    if (!joint->addNode(mesh, weightArray, jointArray, indexArray, countArray)) {
        fault("a joint cluster refused the fitting entry " + text);
        return true;
    }
    // Looked up anew after the arrays were added, as in fitClusterNode. The null joint list of a
    // smooth cluster is harmless in this list.
    find(joint)->borrowed.insert(find(joint)->borrowed.end(),
                                 {weightArray, jointArray, indexArray, countArray});
    step("addNode " + text);
    return true;
}

// Builds a skinned mesh in which the parts belong together: bones that are children of the
// skeleton, and four bone indices and four weights for each vertex of the buffer. The engine
// should then have no ground to refuse it, so refusals are faults.
bool ObjectOps::makeSkinnedRig() {
    auto* skeleton = new VyrnGroup;
    step("makeGroup #" + std::to_string(addObject(skeleton)) + " skeleton");
    VyrnNode* bones[3] = {};
    const uint32_t boneCount = 1 + mRandom.below(3);
    std::string text;
    for (uint32_t i = 0; i < boneCount; ++i) {
        auto* bone = new VyrnGroup;
        bone->setTranslation(mRandom.around(1), mRandom.around(1), mRandom.around(1));
        bone->setUserID(static_cast<int32_t>(100 + i));
        // The bones have to hang under the skeleton before setBones is called, because they are
        // offered as part of its tree.
        skeleton->addChild(bone);
        bones[i] = bone;
        text += " #" + std::to_string(addObject(bone));
    }
    const uint32_t vertices = 3 + mRandom.below(4);
    std::vector<float> positions(3 * vertices);
    std::vector<float> indices(4 * vertices);
    std::vector<float> weights(4 * vertices);
    for (uint32_t v = 0; v < vertices; ++v) {
        for (uint32_t k = 0; k < 4; ++k) {
            // Four consecutive slots belong to a vertex: vertex 2 uses 8 to 11. The indices stay
            // below boneCount. The weights are not scaled to add up to 1.
            indices[4 * v + k] = static_cast<float>(mRandom.below(boneCount));
            weights[4 * v + k] = mRandom.chance(40) ? 0 : mRandom.unit();
        }
        // A first weight below 0 keeps the vertex where it is.
        weights[4 * v] = mRandom.chance(10) ? -1 : weights[4 * v];
    }
    for (float& value : positions) {
        value = mRandom.around(2);
    }
    VyrnVertexArray* positionArray = newArray(3, positions);
    VyrnVertexArray* indexArray = newArray(4, indices);
    VyrnVertexArray* weightArray = newArray(4, weights);
    // True in spite of the incomplete rig, because skeleton, bones and arrays are in the pool
    // already and false would erase the steps that name them.
    if (!positionArray || !indexArray || !weightArray) {
        return true;
    }
    auto* buffer = new VyrnVertexBuffer;
    buffer->setPositions(positionArray, 1, nullptr, true);
    step("makeBuffer #" + std::to_string(addObject(buffer)) + " positions " + name(positionArray));
    auto* mesh = new VyrnSkinnedMesh(0, 1, skeleton);
    mesh->setVertexBuffer(buffer);
    mesh->setIndexBuffer(0, pickAs<VyrnIndexBuffer>(Object3DType::kTriangleStripArray));
    step("makeSkinnedMesh #" + std::to_string(addObject(mesh)) + " skeleton " + name(skeleton) +
         " buffer " + name(buffer));
    if (!mesh->setBones(bones, boneCount)) {
        fault("a skinned mesh refused the bones of its skeleton");
        return true;
    }
    step("setBones " + name(mesh) + text);
    // The arrays need no borrowed note here: forEachReference reads them back from the skinned
    // mesh.
    if (!mesh->setBoneInfluences(indexArray, weightArray, 0, true)) {
        fault("a skinned mesh refused fitting influences " + name(indexArray) + " " +
              name(weightArray));
        return true;
    }
    step("setBoneInfluences " + name(mesh) + " " + name(indexArray) + " " + name(weightArray) +
         " set 0");
    return true;
}

bool ObjectOps::loadJoints() {
    VyrnObjectList loaded;
    VyrnGroup* root = VyrnMyLoader::Instance()->loadMYFile("joints.my", &loaded);
    if (!root) {
        // writeFiles saved this file at the start of the run, so a failed load is a fault. What
        // was loaded up to then has no owner in the pool and is freed here.
        fault("joints.my did not load");
        deleteObjects(loaded);
        return true;
    }
    // The pool takes every object and the root that holds the top ones; the deformers borrow all
    // the arrays, to be safe.
    std::string text = " root #" + std::to_string(addObject(root));
    std::vector<const void*> arrays;
    // Ids instead of entry pointers, since adding the remaining objects may move the entries. The
    // loop below finds them again.
    std::vector<uint32_t> deformers;
    for (VyrnObject3D* object : loaded) {
        if (!object) {
            continue;
        }
        const uint32_t id = addObject(object);
        text += " #" + std::to_string(id);
        const Object3DType type = object->getType();
        if (type == Object3DType::kVertexArray) {
            arrays.push_back(object);
        }
        if (type == Object3DType::kCluster || type == Object3DType::kJointCluster) {
            deformers.push_back(id);
        }
    }
    for (Entry& entry : mEntries) {
        if (std::find(deformers.begin(), deformers.end(), entry.id) != deformers.end()) {
            entry.borrowed.insert(entry.borrowed.end(), arrays.begin(), arrays.end());
        }
    }
    step("loadJoints" + text);
    return true;
}

// Links that outlive what they name, and the objects that a mesh is handed

bool ObjectOps::handAppearance() {
    Entry* entry = pickMesh();
    if (!entry) {
        return false;
    }
    VyrnMesh* mesh = entry->object->getNodeObject()->getMeshObject();
    const auto length = [](const char* source) {
        return static_cast<int32_t>(std::strlen(source) + 1);
    };
    // None of the four joins the pool: the mesh and the meshes that share its appearances keep
    // them.
    auto* vertex = new VyrnVertexShader(kVertexSources[0], nullptr, length(kVertexSources[0]), 0);
    auto* fragment =
        new VyrnFragmentShader(kFragmentSources[0], nullptr, length(kFragmentSources[0]), 0);
    auto* program = new VyrnShaderProgram(vertex, fragment);
    auto* appearance = new VyrnShaderAppearance;
    appearance->setShaderProgram(program);
    const int32_t index = mesh->addNewShaderAppearance(appearance, program, vertex, fragment);
    std::string text = "handAppearance " + name(*entry) + " pool " + std::to_string(index);
    // Guards the draw below, which needs at least one slot. When no slot is set, the appearance
    // stays in the mesh's own pool and out of use.
    if (mesh->getAppearanceCount() > 0 && mRandom.chance(80)) {
        const uint32_t slot = mRandom.below(mesh->getAppearanceCount());
        mesh->setActiveAppearance(slot, index);
        text += " in slot " + std::to_string(slot);
    }
    step(text);
    return true;
}

bool ObjectOps::deleteLinked() {
    // What a world sees through, what a billboard hides behind, what a node aligns to, and a mesh
    // whose copy shares its appearances.
    std::set<const void*> linked;
    for (const Entry& entry : mEntries) {
        VyrnNode* node = entry.object ? entry.object->getNodeObject() : nullptr;
        if (!node) {
            continue;
        }
        linked.insert(node->getAlignmentReference(VyrnNode::kZAxis));
        linked.insert(node->getAlignmentReference(VyrnNode::kYAxis));
        if (entry.object->getType() == Object3DType::kWorld) {
            linked.insert(static_cast<VyrnWorld*>(entry.object)->getActiveCamera());
        }
        if (entry.object->getType() == Object3DType::kBillboard) {
            linked.insert(static_cast<VyrnBillboard*>(entry.object)->getCompareNode());
        }
        if (node->getMeshObject() && node->getDuplicatedInstance()) {
            linked.insert(node);
        }
    }
    const std::map<const void*, int> blocking = blockingReferences();
    // Being linked does not lift the usual rules: mayDelete still has the last word, so what is
    // deleted is held by nothing but links that are meant to clear themselves.
    Entry* entry = pick([&](const Entry& candidate) {
        return candidate.object && linked.count(candidate.object) && mayDelete(candidate, blocking);
    });
    if (!entry) {
        return false;
    }
    step("deleteLinked " + name(*entry));
    destroy(*entry);
    return true;
}

// Effects

int32_t ObjectOps::limitInteger(int32_t low, int32_t high) {
    // One draw in four ignores the range altogether, so callers must expect values such as
    // INT32_MIN, even where low is 0.
    if (mRandom.chance(25)) {
        return kLimitIntegers[mRandom.below(std::size(kLimitIntegers))];
    }
    return mRandom.between(low, high);
}

float ObjectOps::limitFloat(float span) {
    // One draw in five may be infinite or not a number, so callers pass the result to the engine
    // without computing with it.
    if (mRandom.chance(20)) {
        return kLimitFloats[mRandom.below(std::size(kLimitFloats))];
    }
    return mRandom.around(span);
}

VyrnCrop ObjectOps::limitCrop() {
    return {limitInteger(-4, 8), limitInteger(-4, 8), limitInteger(-4, 16), limitInteger(-4, 16)};
}

// Takes 64-bit values so that unsigned sizes print as they are: a height of -1 turned into an
// unsigned 32-bit number appears as 4294967295.
std::string ObjectOps::numbers(std::initializer_list<int64_t> values) {
    std::string text;
    for (const int64_t value : values) {
        text += " " + std::to_string(value);
    }
    return text;
}

VyrnParticleEmitter* ObjectOps::emitterOf(const Entry& entry) const {
    // Asks for a server that exists already and copes with there being none. The lookup goes by id
    // because the server may have deleted the emitter, in which case a stored pointer would be
    // dead and the id finds nothing.
    VyrnParticleServer* server = VyrnParticleServer::existing();
    return server && entry.kind == Kind::kEmitter ? server->getParticleEmitter(entry.emitterId)
                                                  : nullptr;
}

// Called after the server was triggered, when emitters may have come to their end. Between those
// calls an entry may name an emitter that is gone; emitterOf and destroy() cope with that.
void ObjectOps::dropFinishedEmitters() {
    for (size_t i = mEntries.size(); i-- > 0;) {
        if (mEntries[i].kind == Kind::kEmitter && !emitterOf(mEntries[i])) {
            step("the server deleted " + name(mEntries[i]));
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool ObjectOps::makeWater() {
    auto* water = new VyrnWaterEffect;
    const int32_t width = limitInteger(-1, kSide * 2);
    const int32_t height = limitInteger(-1, kSide * 2);
    const bool ready = water->init(width, height);
    // The effect joins the pool even when the size was refused, so later operations can try
    // another size or delete it as it is.
    Entry& entry = add(Kind::kEffect);
    entry.effect = water;
    step("makeWater #" + std::to_string(entry.id) + " init" + numbers({width, height}) +
         (ready ? "" : " refused"));
    checkGL("making the water's targets");
    return true;
}

bool ObjectOps::makeEmitter() {
    // Zeroed first, so a field that is not set below does not hold a stray value.
    EmitterParams params = {};
    params.duration = limitFloat(5);
    params.loop = mRandom.chance(50) ? 1 : 0;
    params.maxDistance = limitFloat(100);
    params.spread = limitFloat(180);
    for (EmitterParams::Curve& curve : params.curves) {
        for (float& key : curve.keys) {
            // The limit values are kept to one key in ten here, as a curve has several keys and a
            // single extreme one already affects it.
            key = mRandom.chance(90) ? mRandom.unit() * 4 : limitFloat(4);
        }
        // The two breakpoints are drawn independently and may be in descending order; the same
        // goes for colorKnots.
        curve.breakpoints[0] = mRandom.unit();
        curve.breakpoints[1] = mRandom.unit();
        curve.frequency = limitFloat(2);
        curve.amplitude = limitFloat(2);
        curve.wobbleKind = static_cast<float>(mRandom.between(-1, 3));
    }
    params.delayRange = limitFloat(1);
    params.rotationRange = limitFloat(180);
    params.oldestFirst = mRandom.chance(50) ? 1 : 0;
    params.scale = limitFloat(2);
    params.localSpace = mRandom.chance(50) ? 1 : 0;
    for (uint32_t& color : params.colors) {
        color = static_cast<uint32_t>(mRandom.next());
    }
    params.colorKnots[0] = mRandom.unit();
    params.colorKnots[1] = mRandom.unit();
    for (int axis = 0; axis < 3; ++axis) {
        params.windDirection[axis] = limitFloat(1);
        params.rotation[axis] = limitFloat(180);
        params.translation[axis] = limitFloat(2);
    }
    params.windStrength = limitFloat(1);
    const bool stopOthers = mRandom.chance(20);
    VyrnParticleEmitter* emitter =
        VyrnParticleServer::Instance()->createEmitter(&params, true, stopOthers);
    if (!emitter) {
        step("createEmitter -> null");
        return true;
    }
    Entry& entry = add(Kind::kEmitter);
    // Only the id is kept, since the emitter belongs to the server and can disappear without the
    // pool being told.
    entry.emitterId = emitter->getID();
    step("makeEmitter #" + std::to_string(entry.id) + " duration " +
         std::to_string(params.duration) + (stopOthers ? " stopping the others" : ""));
    return true;
}

bool ObjectOps::makeSprite3D() {
    auto* sprite = new VyrnSprite3D;
    auto* image = mRandom.chance(85) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
    auto* appearance = pickAs<VyrnAppearance>(Object3DType::kAppearance);
    sprite->init(mRandom.chance(50), image, appearance);
    const VyrnCrop crop = limitCrop();
    // Applied after init, so the random crop replaces whatever init chose for the image.
    sprite->setCrop(crop.x, crop.y, crop.width, crop.height);
    sprite->setTranslation(limitFloat(1), limitFloat(1), limitFloat(1));
    const std::string text = " image " + name(image) + " appearance " + name(appearance) + " crop" +
                             numbers({crop.x, crop.y, crop.width, crop.height});
    step("makeSprite3D #" + std::to_string(addObject(sprite)) + text);
    return true;
}

bool ObjectOps::makeWidget() {
    auto* widget = new VyrnWidget;
    auto* image = pickAs<VyrnImage2D>(Object3DType::kImage2D);
    std::string text = " image " + name(image);
    // One widget in ten, and each one made while there are no images, stays without init and is
    // used in that state.
    if (image && mRandom.chance(90)) {
        const VyrnWidget::Rectangle rectangle = {limitInteger(-4, kSide), limitInteger(-4, kSide),
                                                 limitInteger(-2, 2), limitInteger(0, kSide),
                                                 limitInteger(0, kSide)};
        const VyrnCrop crop = limitCrop();
        const auto blending = static_cast<VyrnWidget::Blending>(mRandom.between(
            VyrnCompositingMode::kAlpha - 1, VyrnCompositingMode::kModulateInverse));
        widget->init(image, rectangle, crop, blending, static_cast<uint32_t>(mRandom.next()));
        text += " at" + numbers({rectangle.x, rectangle.y, rectangle.width, rectangle.height});
    }
    const uint32_t id = addObject(widget);
    // Marks the object as a widget for forEachReference and changeWidget, which cast it back.
    // destroy() takes the address out again.
    mWidgets.insert(widget);
    step("makeWidget #" + std::to_string(id) + text);
    return true;
}

bool ObjectOps::makeCustomWidget() {
    auto* custom = new VyrnCustomWidget;
    auto* image = pickAs<VyrnImage2D>(Object3DType::kImage2D);
    custom->setImage(image);
    custom->setRectangle({limitInteger(-4, kSide), limitInteger(-4, kSide), 0,
                          limitInteger(0, kSide), limitInteger(0, kSide)});
    Entry& entry = add(Kind::kCustomWidget);
    entry.customWidget = custom;
    if (image) {
        // Noted by hand because the widget's image is not read back through a getter here;
        // forEachReference reports this list.
        entry.borrowed.push_back(image);
    }
    step("makeCustomWidget #" + std::to_string(entry.id) + " image " + name(image));
    return true;
}

bool ObjectOps::useEffectManager() {
    VyrnEffectManager* manager = VyrnEffectManager::Instance();
    Entry* entry = pick([](const Entry& candidate) { return candidate.kind == Kind::kEffect; });
    // Mostly between 0 and the current time, so effects also see time run backwards, and now and
    // then a limit value.
    const int32_t time = limitInteger(0, mTime);
    switch (mRandom.below(6)) {
        case 0:
            if (!entry) {
                return false;
            }
            // mayDelete does not ask whether an effect is listed, so it can be deleted while the
            // manager still has it.
            manager->addEffect(entry->effect);
            step("addEffect " + name(*entry));
            return true;
        case 1:
            if (!entry) {
                return false;
            }
            step(std::string("removeEffect ") + name(*entry) +
                 (manager->removeEffect(entry->effect) ? "" : " -> not listed"));
            return true;
        case 2: {
            const int32_t x = limitInteger(-4, kSide + 4);
            const int32_t y = limitInteger(-4, kSide + 4);
            // Reaches one past kDrag, a type without a name. The event is sent once with a
            // position and once without.
            const int32_t type = mRandom.between(VyrnEffect::kTouch, VyrnEffect::kDrag + 1);
            manager->handleEvent(type, x, y);
            manager->handleEvent(type);
            step("handleEvent" + numbers({type, x, y}));
            return true;
        }
        case 3: {
            if (!entry) {
                return false;
            }
            const int32_t width = limitInteger(-1, kSide * 2);
            const int32_t height = limitInteger(-1, kSide * 2);
            // Effects can be initialised again, at another size, while the manager is using them.
            const bool ready = entry->effect->init(width, height);
            step("init " + name(*entry) + numbers({width, height}) + (ready ? "" : " refused"));
            return true;
        }
        case 4:
            if (!entry) {
                return false;
            }
            // Releases what the effect holds but keeps the object, which stays in the pool and can
            // be initialised later.
            entry->effect->destroy();
            step("destroy " + name(*entry));
            return true;
        default: {
            // The passes around a frame, as a scene draws them.
            manager->preRender(time);
            auto* world = pickAs<VyrnWorld>(Object3DType::kWorld);
            if (world) {
                // With no world in the pool the two passes still run, with nothing drawn between
                // them.
                VyrnGraphics3D::Instance()->render(world);
            }
            manager->postRender(time);
            step("preRender, render " + name(world) + ", postRender at " + std::to_string(time));
            return true;
        }
    }
}

bool ObjectOps::useEmitters() {
    VyrnParticleServer* server = VyrnParticleServer::Instance();
    Entry* entry = pick([](const Entry& candidate) { return candidate.kind == Kind::kEmitter; });
    // Null when the pool has no emitter or when the server has deleted the one picked. The cases
    // that need one then return false.
    VyrnParticleEmitter* emitter = entry ? emitterOf(*entry) : nullptr;
    switch (mRandom.below(6)) {
        case 0:
            server->trigger();
            step("trigger the particle server");
            // After the step, so the log shows the trigger first and the emitters it finished
            // after it.
            dropFinishedEmitters();
            return true;
        case 1:
            server->setEnabled(!server->isEnabled());
            step(std::string("the particle server ") + (server->isEnabled() ? "on" : "off"));
            return true;
        case 2: {
            Entry* group = pickGroup();
            if (!emitter || !group) {
                return false;
            }
            // Gives the server's emitter a parent in the scene, so an emitter can end while a
            // group holds it.
            group->object->getNodeObject()->getGroupObject()->addChild(emitter);
            step("addChild " + name(*group) + " " + name(*entry));
            return true;
        }
        case 3: {
            if (!emitter) {
                return false;
            }
            const float now = limitFloat(10);
            emitter->trigger(now);
            step("trigger " + name(*entry) + " at " + std::to_string(now));
            return true;
        }
        case 4:
            if (!emitter) {
                return false;
            }
            if (mRandom.chance(50)) {
                emitter->stop();
                step("stop " + name(*entry));
            } else {
                emitter->resetEmitter();
                step("resetEmitter " + name(*entry));
            }
            return true;
        default:
            if (!emitter) {
                return false;
            }
            emitter->setTranslation(limitFloat(2), limitFloat(2), limitFloat(2));
            emitter->setScale(limitFloat(2), limitFloat(2), limitFloat(2));
            step("move " + name(*entry));
            return true;
    }
}

bool ObjectOps::changeSprite3D() {
    Entry* entry = pickType(Object3DType::kSprite3D);
    if (!entry) {
        return false;
    }
    auto* sprite = static_cast<VyrnSprite3D*>(entry->object);
    if (mRandom.chance(30)) {
        auto* image = mRandom.chance(85) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
        sprite->setImage(image);
        step("setImage " + name(*entry) + " " + name(image));
        return true;
    }
    const VyrnCrop crop = limitCrop();
    sprite->setCrop(crop.x, crop.y, crop.width, crop.height);
    step("setCrop " + name(*entry) + numbers({crop.x, crop.y, crop.width, crop.height}));
    return true;
}

bool ObjectOps::changeWidget() {
    // The set holds addresses of objects, so entries of other kinds, whose object pointer is null,
    // do not match.
    Entry* entry =
        pick([this](const Entry& candidate) { return mWidgets.count(candidate.object); });
    if (!entry) {
        return false;
    }
    auto* widget = static_cast<VyrnWidget*>(entry->object);
    switch (mRandom.below(4)) {
        case 0: {
            const int32_t dx = limitInteger(-8, 8);
            const int32_t dy = limitInteger(-8, 8);
            widget->translate(dx, dy);
            step("translate " + name(*entry) + numbers({dx, dy}));
            return true;
        }
        case 1: {
            const VyrnCrop crop = limitCrop();
            // Crop and rectangle are drawn separately, so they need not agree in size.
            widget->setTextureCoord(crop.x, crop.y, crop.width, crop.height);
            widget->setRectangle({limitInteger(-4, kSide), limitInteger(-4, kSide), 0,
                                  limitInteger(0, kSide), limitInteger(0, kSide)});
            step("setTextureCoord and setRectangle " + name(*entry));
            return true;
        }
        case 2:
            widget->removeImage();
            step("removeImage " + name(*entry));
            return true;
        default: {
            auto* image = pickAs<VyrnImage2D>(Object3DType::kImage2D);
            if (!image) {
                return false;
            }
            // Initialises the widget a second time. The new image is then the one that
            // forEachReference reports.
            widget->init(image);
            step("init " + name(*entry) + " " + name(image));
            return true;
        }
    }
}

bool ObjectOps::drawCustomWidget() {
    Entry* entry =
        pick([](const Entry& candidate) { return candidate.kind == Kind::kCustomWidget; });
    if (!entry) {
        return false;
    }
    VyrnCustomWidget* custom = entry->customWidget;
    switch (mRandom.below(4)) {
        case 0: {
            auto* image =
                mRandom.chance(85) ? pickAs<VyrnImage2D>(Object3DType::kImage2D) : nullptr;
            custom->setImage(image);
            // Keeps the list in step with the widget: the former image may be deleted from now on,
            // and the new one may not.
            entry->borrowed.clear();
            if (image) {
                entry->borrowed.push_back(image);
            }
            step("setImage " + name(*entry) + " " + name(image));
            return true;
        }
        case 1:
            custom->setCrop(limitCrop());
            custom->setVisible(mRandom.chance(80));
            custom->setColor(static_cast<uint32_t>(mRandom.next()));
            step("setCrop, setVisible and setColor " + name(*entry));
            return true;
        case 2:
            // The borrowed list is left as it is, so the image counts as held until the next
            // setImage here or until the widget goes.
            custom->removeImages();
            step("removeImages " + name(*entry));
            return true;
        default: {
            // Drawing directly needs the renderer's visitor. Without one the operation does not
            // apply.
            VyrnVisitor* visitor = VyrnGraphics3D::Instance()->getVisitor();
            if (!visitor) {
                return false;
            }
            const int32_t x = limitInteger(-4, kSide);
            const int32_t y = limitInteger(-4, kSide);
            custom->draw(visitor, x, y);
            step("draw " + name(*entry) + " at" + numbers({x, y}));
            checkGL("drawing a custom widget");
            return true;
        }
    }
}

// Feeds the extreme numbers to state that later operations keep using: a node's scale and
// rotation, a camera, the viewport and a background's crop.
bool ObjectOps::setLimits() {
    switch (mRandom.below(5)) {
        case 0: {
            Entry* entry = pickNode();
            if (!entry) {
                return false;
            }
            VyrnNode* node = entry->object->getNodeObject();
            const float scale = limitFloat(2);
            // Half of the time all three axes share one factor; otherwise the third differs.
            node->setScale(scale, scale, mRandom.chance(50) ? scale : limitFloat(2));
            step("setScale " + name(*entry) + " " + std::to_string(scale));
            return true;
        }
        case 1: {
            Entry* entry = pickNode();
            if (!entry) {
                return false;
            }
            // Quaternions of any length, zero and the negative of a turn included.
            const float sign = mRandom.chance(50) ? 1.0f : -1.0f;
            const float q[4] = {limitFloat(1), limitFloat(1), limitFloat(1), sign * limitFloat(1)};
            VyrnNode* node = entry->object->getNodeObject();
            node->setOrientationQuat(q[0], q[1], q[2], q[3]);
            // Reads the rotation back as angle and axis and as a matrix. The results are not used;
            // the calls make the engine convert quaternions that are far from unit length.
            float angleAxis[4];
            node->getOrientation(angleAxis);
            float matrix[9];
            node->getOrientationMatrix(matrix);
            step("setOrientationQuat " + name(*entry));
            return true;
        }
        case 2: {
            auto* camera = pickAs<VyrnCamera>(Object3DType::kCamera);
            if (!camera) {
                return false;
            }
            // All four are drawn whatever call follows. applyDeviceAspectRatio ignores them, so in
            // that case the values in the step are not what was set.
            const float values[4] = {limitFloat(180), limitFloat(2), limitFloat(10),
                                     limitFloat(10)};
            switch (mRandom.below(4)) {
                case 0: camera->setPerspective(values[0], values[1], values[2], values[3]); break;
                case 1: camera->setParallel(values[0], values[1], values[2], values[3]); break;
                case 2: camera->setScreen(values[0], values[1], values[2], values[3]); break;
                default:
                    camera->applyDeviceAspectRatio(limitInteger(0, kSide), limitInteger(0, kSide));
                    break;
            }
            const int32_t property =
                mRandom.chance(50) ? kAnimFieldOfView
                                   : (mRandom.chance(50) ? kAnimNearDistance : kAnimFarDistance);
            // Applied on top of the projection just set, through the same entry that animation
            // uses, so field of view, near or far may contradict the rest.
            const float animated = limitFloat(200);
            camera->updateProperty(property, &animated, 1, false);
            VyrnTransform projection;
            // Asks for the matrix although it is not used, so that it is computed from these
            // values. The step then notes whether the camera still calls its projection valid.
            camera->getProjection(&projection);
            step("set the projection of " + name(camera) + " to " + std::to_string(values[0]) +
                 " " + std::to_string(values[1]) + " " + std::to_string(values[2]) + " " +
                 std::to_string(values[3]) + " and property " + std::to_string(property) + " to " +
                 std::to_string(animated) + (camera->isProjectionValid() ? "" : ", invalid"));
            return true;
        }
        case 3: {
            VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
            const int32_t x = limitInteger(-4, kSide);
            const int32_t y = limitInteger(-4, kSide);
            // A negative value turns into a very large unsigned one here.
            const auto width = static_cast<uint32_t>(limitInteger(0, kSide));
            const auto height = static_cast<uint32_t>(limitInteger(0, kSide));
            // Stays in force for later drawing, since nothing here restores the former viewport.
            graphics->setViewport(x, y, width, height);
            step("setViewport" + numbers({x, y, width, height}));
            return true;
        }
        default: {
            auto* background = pickAs<VyrnBackground>(Object3DType::kBackground);
            if (!background) {
                return false;
            }
            // Sizes are unsigned here: a negative one stands for one above 2^31.
            const VyrnCrop crop = limitCrop();
            const auto width = static_cast<uint32_t>(crop.width);
            const auto height = static_cast<uint32_t>(crop.height);
            background->setCrop(crop.x, crop.y, width, height);
            step("setCrop " + name(background) + numbers({crop.x, crop.y, width, height}));
            return true;
        }
    }
}

} // namespace

// Runs count rounds with the given seed and returns the log. The globals describe a single run, so
// two runs must not overlap in one process.
OpsReport runObjectOps(uint64_t seed, int32_t count, const std::string& folder, uint32_t open) {
    OpsReport report;
    gSeed = seed;
    // Has to be set before the run starts, as the callback reads it at whatever moment the process
    // is stopped.
    gReport = &report;
#if defined(OBJECT_OPS_SANITIZED)
    __sanitizer_set_death_callback(printSteps);
#endif
    ObjectOps(seed, folder, open, report).run(count);
    // Cleared before returning, since the address belongs to a local of this call and a sanitizer
    // may still stop the process later.
    gReport = nullptr;
    return report;
}

// Turns a report into text: a heading such as "seed 7, 2 steps:", then a line for each step with
// its index, then the faults. The indices are those that fault texts quote. The same text serves
// printSteps when a sanitizer ends the process.
std::string describe(uint64_t seed, const OpsReport& report) {
    std::string text =
        "seed " + std::to_string(seed) + ", " + std::to_string(report.steps.size()) + " steps:\n";
    for (size_t i = 0; i < report.steps.size(); ++i) {
        text += "  " + std::to_string(i) + " " + report.steps[i] + "\n";
    }
    for (const std::string& fault : report.faults) {
        text += "fault: " + fault + "\n";
    }
    return text;
}
