#pragma once

#include <QString>

// A left-to-right value (a path, an e-mail address, a number with its sign) set inside a sentence, wrapped in Unicode
// isolates so that an Arabic sentence around it cannot reorder its parts: "تم التصدير إلى " + isolateLeftToRight(path).
// Messages built below the screens use it as the screens do, so it lives here rather than in the kit.
QString isolateLeftToRight(const QString &value);

// A value that may read either way (a name, a question, a term's year "2043-2044"), isolated so that its own first
// strong letter decides its order and the sentence around it keeps its own: "تعديل فصل دراسي: " + isolated(label).
QString isolated(const QString &value);

// The one "name • e-mail" of a person, the same order wherever it shows: in a right-to-left line the name at the right
// and the e-mail at the left, whatever script the name is in. Either part alone when the other is empty.
QString nameAndEmail(const QString &name, const QString &email);
