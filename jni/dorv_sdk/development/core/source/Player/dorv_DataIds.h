#pragma once

#include "Player/dorv_HostCallback.h"
#include "vexo_OldHash.h"

class VyrnMesh;
class VyrnWorld;
class dorv_Controller;
class dorv_IDataCursorContsructor;
class dorv_IGLChangesObserver;
class dorv_IGeometryObject;
class dorv_ISceneLoader;
class dorv_Item;
class dorv_ItemContainer;
class dorv_Scene;
class dorv_SceneFoldersData;
class dorv_StaticDPCache;
class dorv_StreamableTable;
class dorv_TransformationState;

/// Returns 0, 1, 2 and so on.
vexo_uint32 dorv_Get_Global_Counter();

/// The repository's key for one kind of shared object, of type T. Each is a constant of static
/// storage, numbered as the library loads; a source file may define its own.
template <typename T>
struct dorv_DataId {
    using Pointer = T*;

    vexo_uint32 value = dorv_Get_Global_Counter();
};

using dorv_GeometryTable = vexo_OldHash<long, dorv_IGeometryObject*>;
using dorv_MeshTable = vexo_OldHash<long, VyrnMesh*>;
/// Owns its records, which come from the native allocator.
using dorv_TransformStateTable = vexo_OldHash<long, dorv_TransformationState*>;
using dorv_ItemTable = vexo_OldHash<int, dorv_Item*>;

/// From a player's branch, the active scene or null. From within a scene, that scene itself: what
/// it still does after loading another must not touch the other's model or memory.
inline const dorv_DataId<dorv_Scene> dorv_DATA_ACTIVE_SCENE_ID;

// Shared by everything of one player.
inline const dorv_DataId<dorv_FlowEventCallback> dorv_DATA_FLOW_EVENT_CALLBACK_ID;
inline const dorv_DataId<dorv_UserEventCallback> dorv_DATA_USER_EVENT_CALLBACK_ID;
inline const dorv_DataId<dorv_CommonEventCallback> dorv_DATA_COMMON_EVENT_CALLBACK_ID;
inline const dorv_DataId<dorv_ISceneLoader> dorv_DATA_SCENE_LOADER_ID;
inline const dorv_DataId<dorv_IDataCursorContsructor> dorv_DATA_CURSOR_CTR_ID;
inline const dorv_DataId<dorv_Controller> dorv_DATA_CONTROLLER_ID;

// Shared by everything of one scene.
inline const dorv_DataId<int> dorv_DATA_LAST_INTERSECTED_GEOMETRY_ID;
inline const dorv_DataId<dorv_IGLChangesObserver> dorv_DATA_GL_CHANGES_OBSERVER_ID;
inline const dorv_DataId<dorv_GeometryTable> dorv_DATA_GEOMETRY_TABLE_ID;
inline const dorv_DataId<dorv_MeshTable> dorv_DATA_MESH_TABLE_ID;
inline const dorv_DataId<dorv_TransformStateTable> dorv_DATA_TRANSFORM_STATE_TABLE_ID;
inline const dorv_DataId<dorv_ItemContainer> dorv_DATA_ITEM_CONTAINER;
inline const dorv_DataId<dorv_ItemTable> dorv_DATA_GEOMETRY_2_ITEM_TABLE_ID;
inline const dorv_DataId<dorv_StreamableTable> dorv_DATA_GEOMETRY_2_STREAMABLE_TABLE_ID;
inline const dorv_DataId<VyrnWorld> dorv_DATA_WORLD_3D_ID;
inline const dorv_DataId<dorv_SceneFoldersData> dorv_DATA_SCENE_FOLDERS_ID;
inline const dorv_DataId<dorv_StaticDPCache> dorv_DATA_STATIC_CACHE_CONTENT_IMAGE_ID;
inline const dorv_DataId<dorv_StaticDPCache> dorv_DATA_STATIC_CACHE_DEFAULT_IMAGE_ID;
