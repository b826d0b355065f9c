#pragma once

class QLabel;

// One rule for a text that may begin with Latin letters, digits or signs (an e-mail, "2043-2044", "1.0.0+61",
// "#1E3A5F", a path, an English question): the label stands at the page's reading start, as an Arabic text would,
// while the text keeps its own reading order. Qt otherwise puts a left-to-right text at the far left of a
// right-to-left page. Parts of a sentence keep their order with the isolates of platform/text/isolated_text.h.
void alignToPageDirection(QLabel *label);
