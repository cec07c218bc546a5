#pragma once
// The settings window's layout: every control sized from its text, measured
// in the window's own font at the window's DPI, so that no font or DPI clips
// or overlaps them. The window fits the work area; the notes grow with their
// text, and the findings' details scroll.
#include <windows.h>

// Places every control and sizes the window; again whenever a text whose
// length varies (the notes, the findings, the status line) has changed.
void layOutSettingsWindow(HWND dialog);

// The program's own question dialog (question_dialog.h): the icon, the text
// beside it and the buttons below, `buttonIds` from left to right, sized from
// their texts and centred on the window that asks.
void layOutQuestionWindow(HWND dialog, const int* buttonIds, int buttonCount);
