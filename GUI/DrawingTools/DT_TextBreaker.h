#pragma once

// DT_TextBreaker: the drawing view's "Break Text Apart" on the selected
// text objects of the current vector drawing. A text of two or more
// characters becomes one text object per character, each where it stood
// and in its format; a text of one character becomes its glyph outlines,
// strokes in a new layer on top. Breaking twice turns text into drawing.
// The whole command is one undo step.

class DT_ToolContext;

class DT_TextBreaker
{
public:
    static void BreakTextApart(DT_ToolContext& context);
};
