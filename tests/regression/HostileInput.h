#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// The kinds of file that reach the engine from outside, each through the path that a scene takes.
enum class InputKind {
    kModel,
    kClip,
    kM3G,
    kPng,
    kJpeg,
    kBmp,
    kTga,
    kPvr,
    kScene,
    kThemes,
    kItems
};

/// The file name that each kind is read under, or null for a name that no kind has.
const char* inputKindName(InputKind kind);
bool inputKindFromName(const std::string& name, InputKind* kind);

/// Scene, themes and items files run through a player, which installs the engine itself: the
/// engine must not be installed when one of them runs. The other kinds need it installed.
bool runsInPlayer(InputKind kind);

/// Runs one file through the engine, which must be installed with its heap off: a model is
/// loaded, animated, picked, drawn with the table that makes no GL call and freed; a clip is
/// played on a small model of its own; an M3G file is loaded, animated and freed; an image is
/// decoded and deleted. The file is written into `folder`, which ends in a separator. Whatever
/// the bytes, this returns with everything freed and the error register clear: true when the file
/// was accepted (a model or M3G file loaded, a clip connected, an image decoded, a scene loaded).
/// The kinds that run in a player are described by runHostileScene.
bool runHostileInput(InputKind kind, const uint8_t* data, size_t size, const std::string& folder);
