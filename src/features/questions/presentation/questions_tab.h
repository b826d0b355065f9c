#pragma once

#include <QString>

// The lists of the questions page, in the order of its tabs.
enum class QuestionsTab { bank, mine, favorites };

// "بنك الأسئلة", "أسئلتي", "المفضلة".
QString questionsTabLabel(QuestionsTab tab);
// The scope the list is loaded with: "bank", "mine", "favorites".
QString questionsTabScope(QuestionsTab tab);
// What the list area says when the tab lists nothing.
QString questionsTabEmptyMessage(QuestionsTab tab);
