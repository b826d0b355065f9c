#pragma once

class QPlainTextEdit;

// Shows an empty multi-line field's hint (its placeholder text) at the top of the side the page reads from: Qt lays
// that hint out from the left in a right-to-left window. The hint is taken from placeholderText() at paint time, in
// the theme's muted text colour; Qt's own drawing of it is hidden.
void keepHintAtReadingStart(QPlainTextEdit *field);
