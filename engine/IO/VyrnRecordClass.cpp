/*
 * Maps the class numbers found in files to functions that make an empty object of the class. find
 * searches a constant table and gives a pointer to the entry; the loader calls that entry's create
 * and then lets the new object read its own body. The table thus decides which classes a file can
 * hold, and any other number gives null. Entries are constants that last as long as the program,
 * so callers keep the pointer freely and do not delete it.
 */
#include "IO/VyrnRecordClass.h"

#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnFog.h"
#include "Appearance/VyrnMaterial.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Effects/VyrnSprite3D.h"
#include "Geometry/VyrnAnchor.h"
#include "Geometry/VyrnCluster.h"
#include "Geometry/VyrnCollisionMesh.h"
#include "Geometry/VyrnGraphNode.h"
#include "Geometry/VyrnJointCluster.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnMySkinnedMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnCameraAim.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnLight.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnShaderUniforms.h"
#include "Shader/VyrnVertexShader.h"

namespace {

// Each class gets its own instantiation, and all share one signature, which lets the table hold
// them as plain function pointers. T needs a default constructor and must derive from VyrnObject3D
// for the return to convert.
template <typename T>
VyrnObject3D* create() {
    return new T;
}

// Serves a number that has no class of its own: the object is an ordinary VyrnMesh with another
// type set on it. VyrnMyLoader casts objects of this type to VyrnMesh, so it has to remain one.
VyrnObject3D* createCurrentMesh() {
    auto* placeholder = new VyrnMesh;
    // Allocation can give null here, which is passed on for the loader to report as
    // kErrOutOfMemory.
    if (placeholder) {
        placeholder->setType(Object3DType::kCurrentMesh, "CURRENT_MESH");
    }
    return placeholder;
}

// A new class needs a line here before files can hold it. The order has no meaning as long as no
// type appears twice; if one did, the first entry would win.
constexpr VyrnRecordClass kRecordClasses[] = {
    {Object3DType::kAnimationController, create<VyrnAnimationController>},
    {Object3DType::kAnimationTrack, create<VyrnAnimationTrack>},
    {Object3DType::kAppearance, create<VyrnAppearance>},
    {Object3DType::kBackground, create<VyrnBackground>},
    {Object3DType::kCamera, create<VyrnCamera>},
    {Object3DType::kCompositingMode, create<VyrnCompositingMode>},
    {Object3DType::kFog, create<VyrnFog>},
    {Object3DType::kPolygonMode, create<VyrnPolygonMode>},
    {Object3DType::kGroup, create<VyrnGroup>},
    {Object3DType::kImage2D, create<VyrnImage2D>},
    {Object3DType::kTriangleStripArray, create<VyrnTriangleStripArray>},
    {Object3DType::kLight, create<VyrnLight>},
    {Object3DType::kMaterial, create<VyrnMaterial>},
    {Object3DType::kMesh, create<VyrnMesh>},
    {Object3DType::kMorphingMesh, create<VyrnMorphingMesh>},
    {Object3DType::kSkinnedMesh, create<VyrnSkinnedMesh>},
    {Object3DType::kTexture2D, create<VyrnTexture2D>},
    {Object3DType::kSprite3D, create<VyrnSprite3D>},
    {Object3DType::kKeyframeSequence, create<VyrnKeyframeSequence>},
    {Object3DType::kVertexArray, create<VyrnVertexArray>},
    {Object3DType::kVertexBuffer, create<VyrnVertexBuffer>},
    {Object3DType::kWorld, create<VyrnWorld>},
    {Object3DType::kFragmentShader, create<VyrnFragmentShader>},
    {Object3DType::kShaderAppearance, create<VyrnShaderAppearance>},
    {Object3DType::kShaderProgram, create<VyrnShaderProgram>},
    {Object3DType::kShaderUniforms, create<VyrnShaderUniforms>},
    {Object3DType::kVertexShader, create<VyrnVertexShader>},
    {Object3DType::kCameraAim, create<VyrnCameraAim>},
    {Object3DType::kCollisionMesh, create<VyrnCollisionMesh>},
    {Object3DType::kGraphNode, create<VyrnGraphNode>},
    {Object3DType::kMySkinnedMesh, create<VyrnMySkinnedMesh>},
    {Object3DType::kCluster, create<VyrnCluster>},
    {Object3DType::kAnchor, create<VyrnAnchor>},
    {Object3DType::kJointCluster, create<VyrnJointCluster>},
    {Object3DType::kCurrentMesh, createCurrentMesh},
};

} // namespace

const VyrnRecordClass* VyrnRecordClass::find(uint32_t number) {
    for (const VyrnRecordClass& recordClass : kRecordClasses) {
        // The number is compared with each entry and not used as an index, so the numbers may have
        // gaps and the table may be in any order.
        if (recordClass.type == static_cast<Object3DType>(number)) {
            return &recordClass;
        }
    }
    return nullptr;
}
