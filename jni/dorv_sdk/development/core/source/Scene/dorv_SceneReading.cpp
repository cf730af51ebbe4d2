/*
 * Builds a scene from its XML: the model's settings, the memory budgets, the event and gesture
 * triggers and the items layout. The Deserialize overloads funnel into ReadContents, which reads
 * these in that order. Errors in the model, budgets or items layout fail the whole scene and lead
 * to Destroy, while a faulty trigger is dropped and reading goes on. Actions and elements pass
 * into the scene's keeping through SetEventAction and AddElement.
 */
#include "Actions/dorv_ActionFactory.h"
#include "Content/dorv_ItemContainer.h"
#include "Core/VyrnNumeric.h"
#include "Elements/dorv_ElementFactory.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_EventConvertor.h"
#include "Player/dorv_Log.h"
#include "Player/dorv_Xml.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"
#include "vexo_XmlChildren.h"

namespace {

// Indexed by the event's value, so the order must follow that of EEvent.
constexpr const char* kEventNames[dorv_Scene::kUnknownEvent] = {"ONLOAD", "ONUNLOAD", "ONSUSPEND",
                                                                "ONRESUME"};

/// The share of a single memory budget that goes to images.
constexpr float kImageShare = 0.75f;

// On success the document stands on the `root` element, ready for its children to be read.
dorv_Result openRoot(vexo_IxNode* document, const vexo_String& path, const char* root) {
    if (document->LoadFile(path.c_str()) != vexo_OK) {
        return dorv_FailLoadFile(path.c_str());
    }
    return document->ToFirstChild(root) == vexo_OK ? dorv_OK : dorv_FailNodeNotFound(root, "");
}

/// Null, with the last-error text set, for an unknown type or a faulty node.
dorv_IElement* readElement(vexo_IxNode* node) {
    const dorv_ElementFactory* factory = dorv_ElementFactory::Instance();
    const vexo_String type = node->GetAttribute("type");
    dorv_IElement* element = factory->CreateElement(type);
    if (element == nullptr) {
        dorv_FailBadValue(type.c_str(), "type", "element", "Element");
        return nullptr;
    }
    if (dorv_Failed(element->Deserialize(node))) {
        // The factory made the element, so it also disposes of it; the caller sees null and has
        // nothing to release.
        factory->DisposeElement(element);
        dorv_FailElementHasNoAction(type.c_str());
        return nullptr;
    }
    return element;
}

} // namespace

const char* dorv_Scene::Event2String(EEvent event) {
    return event >= ONLOAD && event < kUnknownEvent ? kEventNames[event] : "unknown";
}

dorv_Scene::EEvent dorv_Scene::String2Event(const vexo_String& name) {
    int event = ONLOAD;
    // A name that matches no entry runs the counter up to kUnknownEvent, which is then the result.
    while (event < kUnknownEvent && name != kEventNames[event]) {
        ++event;
    }
    return static_cast<EEvent>(event);
}

dorv_Result dorv_Scene::ReadFile(const vexo_String& path) {
    const vexo_XmlCursor root;
    const dorv_Result result = openRoot(root.Get(), path, "dorv");
    return dorv_Failed(result) ? result : Deserialize(root.Get(), path);
}

dorv_Result dorv_Scene::Deserialize(vexo_IxNode* root, const vexo_String& path) {
    // Must precede reading: linked trigger files and the items layout are resolved against the
    // folder this sets.
    mFolders.SetRootXMLFullFileNamePath(path);
    return Deserialize(root);
}

dorv_Result dorv_Scene::Deserialize(vexo_IxNode* root) {
    VEXO_TRACE(kLogScene);
    // A scene that has been read is not read again, and the call still succeeds. After a failure
    // the flag stays false, so a later call starts over.
    if (mDeserialized) {
        return dorv_OK;
    }
    const dorv_Result result = ReadContents(root);
    mDeserialized = dorv_Succeeded(result);
    if (!mDeserialized) {
        Destroy();
    }
    return result;
}

dorv_Result dorv_Scene::ReadContents(vexo_IxNode* root) {
    mModel = NativeNew<dorv_SceneModel>();
    if (mModel == nullptr) {
        return dorv_CREATION_ERROR;
    }
    const vexo_XmlCursor sceneNode(root);
    if (sceneNode->ToFirstChild("scene") != vexo_OK) {
        return dorv_FailNodeNotFound("scene", "");
    }
    dorv_Result result = mModel->Deserialize(sceneNode.Get());
    if (dorv_Succeeded(result)) {
        result = ReadMemoryBudgets(sceneNode.Get());
    }
    if (dorv_Failed(result)) {
        return result;
    }
    // Neither call returns a result, so a scene with broken triggers still loads without them.
    ReadTriggers(root, "triggers", &dorv_Scene::ReadEventTrigger);
    ReadTriggers(root, "interactions", &dorv_Scene::ReadGestureTrigger);
    return ReadItemsLayout(sceneNode->GetAttribute("items_layout_file"));
}

dorv_Result dorv_Scene::ReadMemoryBudgets(const vexo_IxNode* sceneNode) {
    // The upper limit ensures that a budget multiplied by kBytesPerKB still fits in a signed
    // 32-bit integer.
    const auto isUsable = [](vexo_int32 kb) { return kb > 0 && kb <= INT32_MAX / kBytesPerKB; };
    mMainMemoryKB = sceneNode->GetIntAttribute("mem_usage");
    mImageMemoryKB = sceneNode->GetIntAttribute("image_mem_usage");
    // A single budget is split: mem_usage 4000 with no image budget becomes 3000 KB for images and
    // 1000 KB for the rest. The total must be usable before the split, or one slightly above the
    // limit would pass once divided. Both parts are checked again below.
    if (mImageMemoryKB == 0 && isUsable(mMainMemoryKB)) {
        const auto total = static_cast<float>(mMainMemoryKB);
        mImageMemoryKB = saturate(total * kImageShare);
        mMainMemoryKB = saturate(total * (1.0f - kImageShare));
        VEXO_LOG_WARNING(kSceneLogTag, kLogScene,
                         "The image memory ('%s' attribute) is not defined or defined as '0'. Main "
                         "memory usage changed to %d KB, image memory usage changed to %d KB",
                         "image_mem_usage", mMainMemoryKB, mImageMemoryKB);
    }
    if (!isUsable(mMainMemoryKB)) {
        return dorv_FailAttributeNotValid("mem_usage", "scene");
    }
    return isUsable(mImageMemoryKB) ? dorv_OK
                                    : dorv_FailAttributeNotValid("image_mem_usage", "scene");
}

void dorv_Scene::ReadTriggers(vexo_IxNode* root, const char* section, TriggerReader read) {
    const vexo_XmlCursor node(root);
    if (node->ToFirstChild(section) != vexo_OK) {
        return;
    }
    const vexo_String link = node->GetAttribute("link");
    // A link replaces the section: the cursor moves to the element of the same name in the linked
    // file, and triggers written beside the link are not read. If that file cannot be opened, the
    // section yields no triggers.
    if (!link.empty() &&
        dorv_Failed(
            openRoot(node.Get(), dorv_ResolvePath(mFolders.GetXMLFolder(), link), section))) {
        return;
    }
    for (vexo_IxNode* trigger : vexo_XmlChildren(node.Get(), "trigger")) {
        (this->*read)(trigger);
    }
}

void dorv_Scene::ReadEventTrigger(vexo_IxNode* trigger) {
    const vexo_String name = trigger->GetAttribute("type");
    const EEvent event = String2Event(name);
    if (event == kUnknownEvent) {
        dorv_FailBadValue(name.c_str(), "type", "trigger", "Event");
        return;
    }
    const vexo_XmlCursor node(trigger);
    if (node->ToFirstChild("action") != vexo_OK) {
        dorv_FailNodeNotFound("action", "trigger");
        return;
    }
    const vexo_String type = node->GetAttribute("type");
    // The wrapper owns the action until Detach, so an action whose Deserialize fails is not handed
    // to the scene.
    dorv_OwnedAction action(dorv_ActionFactory::Instance()->CreateAction(type));
    if (!action) {
        dorv_FailBadValue(type.c_str(), "type", "action", "Action");
    } else if (dorv_Succeeded(action->Deserialize(node.Get()))) {
        SetEventAction(event, action.Detach());
    }
}

void dorv_Scene::ReadGestureTrigger(vexo_IxNode* trigger) {
    const vexo_String name = trigger->GetAttribute("type");
    const int gesture = dorv_EventConvertor::Instance()->String2Gesture(name);
    if (gesture <= kGestureUnknown) {
        dorv_FailBadValue(name.c_str(), "type", "trigger", "Gesture");
        return;
    }
    for (vexo_IxNode* node : vexo_XmlChildren(trigger, "element")) {
        // readElement may return null, which AddElement ignores, so one faulty element does not
        // keep its siblings out.
        AddElement(gesture, readElement(node));
    }
}

dorv_Result dorv_Scene::ReadItemsLayout(const vexo_String& file) {
    // No layout file is a valid scene without items. A named file that cannot be loaded, however,
    // fails the scene.
    if (file.empty()) {
        return dorv_OK;
    }
    const vexo_String path = dorv_ResolvePath(mFolders.GetXMLFolder(), file);
    const vexo_XmlCursor document;
    if (document->LoadFile(path.c_str()) != vexo_OK) {
        return dorv_FailLoadFile(path.c_str());
    }
    mItems = NativeNew<dorv_ItemContainer>();
    return mItems != nullptr ? mItems->Deserialize(document.Get()) : dorv_CREATION_ERROR;
}

void dorv_Scene::SetEventAction(EEvent event, dorv_IAction* action) {
    const bool known = event >= ONLOAD && event < kUnknownEvent;
    // Takes over the action and disposes of the one it displaces, so of two ONLOAD triggers the
    // later one counts. For an unknown event the new action itself is disposed.
    dorv_ActionFactory::Dispose(known ? std::exchange(mEventActions[event], action) : action);
}

void dorv_Scene::AddElement(int gesture, dorv_IElement* element) {
    // Elements of one gesture accumulate, unlike the single action of an event. An element the
    // list cannot take is disposed here.
    if (gesture >= 0 && element != nullptr && !mElements[gesture].elements.push_back(element)) {
        dorv_ElementFactory::Dispose(element);
    }
}
