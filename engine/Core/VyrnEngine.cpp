/*
 * Starts and stops the engine around one porting table. vyrnSetPorting installs the table first,
 * then the memory manager, the 3D context's properties and the remaining services, since the pools
 * take their memory through the table. vyrnUnsetPorting goes the other way and forgets the table
 * last, because memory can be handed back only while the table is known. Without a table to set or
 * to remove, either call returns at once.
 */
#include "Core/VyrnEngine.h"

#include "Core/VyrnError.h"
#include "Core/VyrnFixedPoint.h"
#include "Effects/VyrnBillboardController.h"
#include "Effects/VyrnEffectManager.h"
#include "Effects/VyrnParticleServer.h"
#include "GL/VYRN_gl_implementation.h"
#include "IO/VyrnFileHandeler.h"
#include "IO/VyrnInflate.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnTextureLoader.h"
#include "Math/VyrnMath.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Shader/VyrnShaderLoader.h"

namespace {

/// zlib's state and window for one stream, with room to spare.
constexpr uint32_t kInflatePoolBytes = 102400;

struct EngineOptions {
    int32_t objectPoolBytes = 2048000;
    int32_t imagePoolBytes = 2048000;
    int32_t poolSlots = 10;
    int32_t particles = 1;
    int32_t fixedFunction = 1;
    int32_t engineHeap = 1;
    int32_t rendererReady = 1;
};

// The list holds pairs of key and value and ends with kVyrnOptionEnd in a key's place. For
// kVyrnOptionPoolSlots, 4, kVyrnOptionEnd only poolSlots changes, to 4. A null list leaves the
// defaults, an unknown key is skipped with its value, and the last of two equal keys counts.
EngineOptions readOptions(const int32_t* list) {
    EngineOptions options;
    for (; list && *list != kVyrnOptionEnd; list += 2) {
        const int32_t value = list[1];
        switch (list[0]) {
            case kVyrnOptionObjectPoolBytes: options.objectPoolBytes = value; break;
            case kVyrnOptionImagePoolBytes: options.imagePoolBytes = value; break;
            case kVyrnOptionPoolSlots: options.poolSlots = value; break;
            case kVyrnOptionParticles: options.particles = value; break;
            case kVyrnOptionFixedFunction: options.fixedFunction = value; break;
            case kVyrnOptionEngineHeap: options.engineHeap = value; break;
            case kVyrnOptionRendererReady: options.rendererReady = value; break;
            default: break;
        }
    }
    return options;
}

/// The record that a fixed-point build of the maths would use; it lives as long as the library.
vexo_FixedPoint_Porting_api gFixedPointPorting;

template <typename Service>
void make() {
    Service::Instance();
}

template <typename Service>
void release() {
    Service::release();
}

} // namespace

void vyrnSetPorting(VYRN_Porting_api* porting, const int32_t* list) {
    if (!porting) {
        return;
    }
    const EngineOptions options = readOptions(list);
    pVyrnPorting = porting;
    initVyrnMemoryManager(options.objectPoolBytes, options.imagePoolBytes, options.poolSlots,
                          options.engineHeap != 0);
    setZLIBPoolSize(kInflatePoolBytes);
    gFixedPointPorting.SetFixedPointPorting();
    initFixedPoint(&gFixedPointPorting);

    VyrnGraphics3D* context = VyrnGraphics3D::Instance();
    if (context) {
        context->setProperty(kPropRendererReady, options.rendererReady);
        context->setProperty(kPropParticlesEnabled, options.particles);
        context->setProperty(kPropFixedFunctionEnabled, options.fixedFunction);
        VyrnVisitor* visitor = context->getVisitor();
        // The visitor is set up here only if the caller says that the renderer is ready.
        if (options.rendererReady != 0 && visitor) {
            visitor->init(kGfxOpenGLES);
        }
    }
    if (options.fixedFunction != 0 && pGL_impl->InitFFXShader) {
        // The argument is 1 when the GL table has an entry for compiling shaders, and 0 otherwise.
        pGL_impl->InitFFXShader(pGL_impl->glCompileShader != nullptr ? 1 : 0);
    }

    make<VyrnGraphics2D>();
    make<VyrnFileHandeler>();
    make<VyrnLoader>();
    make<VyrnMyLoader>();
    make<VyrnError>();
    make<VyrnTextureLoader>();
    make<VyrnEffectManager>();
    make<VyrnParticleServer>();
    make<VyrnBillboardController>();
}

void vyrnFreeAllData() {
    // VyrnFree looks for a block in the current unit only. A scene's unit may still be current
    // here, so the engine's own takes over before the services are destroyed.
    endMemoryUnit();
    // Each service goes before those that it uses.
    release<VyrnBillboardController>();
    release<VyrnParticleServer>();
    release<VyrnEffectManager>();
    release<VyrnTextureLoader>();
    release<VyrnError>();
    release<VyrnMyLoader>();
    release<VyrnLoader>();
    release<VyrnFileHandeler>();
    release<VyrnGraphics2D>();
    release<VyrnGraphics3D>();
    release<VyrnShaderLoader>();
}

void vyrnUnsetPorting() {
    if (!pVyrnPorting) {
        return;
    }
    vyrnFreeAllData();
    destroyFixedPoint(&gFixedPointPorting);
    // This must follow the services, whose blocks lie in the pools, and precede deInitGlobals:
    // without a table releaseMemoryUnit would print a line and leave the unit.
    releaseVyrnMemoryManager();
    zlib_destroy();
    deInitGlobals();
}

void deInitGlobals() {
    pVyrnPorting = nullptr;
}

const char* GetVyrnVersion() {
    return "2.60";
}

const char* GetVyrnReleaseDate() {
    return "29_MAR_2011";
}
