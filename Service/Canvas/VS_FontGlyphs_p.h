#pragma once

// The glyph tables of the built-in vector fonts (VS_Font): per glyph its
// code and then commands of three integers (operation, x, y) up to an
// operation 0 or 4; a code of 256 ends a table.

extern const int VS_StrokeFontTable[];
extern const int VS_OutlineFontTable[];
extern const int VS_FilledFontTable[];
