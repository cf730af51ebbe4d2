#pragma once

#include "vexo_String.h"

/// Empty when the file cannot be read in full.
vexo_String vexo_ReadTextFile(const char* path);

/// Makes a text fit for TinyXML's parser, which trusts its input: every line ends in a line feed,
/// and a character that the end of the text cuts short leads into zeros, not out of the buffer.
/// Empty when elements nest so deeply that the parser's recursion could exhaust the stack.
vexo_String vexo_PrepareXmlText(const char* text);
