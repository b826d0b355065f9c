#pragma once

#include <QStringView>

// Whether the text holds a letter of the Arabic script: a sentence worded for the user, where a database's or a
// library's own text is English (Arabic digits and punctuation alone do not make one).
bool hasArabicLetter(QStringView text);
