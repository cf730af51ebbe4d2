#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HostileInput.h"

class VYRN_Porting_api;

/// The table with which a player installs the engine, always with its heap off, in a program that
/// links PlayerPorting.cpp in place of the player's own choice. Null, the default, keeps the
/// player's own table. The caller owns the table and must keep it until the last player is gone.
void setPlayerEngineTable(VYRN_Porting_api* table);
VYRN_Porting_api* playerEngineTable();

/// Runs one scene, themes or items file through a player of its own: the file is written into
/// `folder` (which ends in a separator) beside valid companions (a small model, clips, images and
/// the other two files), then the scene is preloaded and loaded, sent every gesture and the custom
/// ones that the file names, ticked through a long pause and across the 32-bit wrap of the engine's
/// time, drawn with the GL table that does nothing, themed with the themes the file names, queried
/// and turned, released, loaded again, refreshed as after a lost context, unloaded and deleted.
/// The engine must not be installed: the player installs it and removes it again. Returns true
/// when the scene loaded.
bool runHostileScene(InputKind kind, const uint8_t* data, size_t size, const std::string& folder);

/// The engine's log lines that tell of a fault whatever the input: a memory unit deleted with
/// blocks in use, or asked to free a block that it does not own.
std::vector<std::string> engineFaultLines(const std::vector<std::string>& lines);
