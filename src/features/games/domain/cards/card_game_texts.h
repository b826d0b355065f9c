#pragma once

#include <QString>

// The counts and lines the two card game screens show, built in one place.
namespace CardGameTexts {

// "N ث" while time is left, "انتهى الوقت" at 0.
QString timerChip(int secondsLeft);

// The flip-grid game's summary bar.
QString batchPill(int batchNumber);
QString batchCardsPill(int cards);
QString answerTimePill(int seconds);
// The first number counts the current batch, the other two the whole game.
QString judgedPill(int judgedInBatch, int correct, int wrong);
QString batchCompleteTitle(int batchNumber);
// The line under the batch-complete title: the questions left, or that every question has been used.
QString batchCompleteLine(int remainingQuestions);

// The sequential game.
QString sequentialProgressPill(bool running, int position, int questionCount);
QString sequentialTimePill(bool started, int secondsLeft, int roundSeconds);
QString correctPill(int correct);
QString wrongPill(int wrong);
QString sequentialSubtitle(bool started, bool finished);
QString sequentialStartLine(int questionCount, int roundSeconds);
QString sequentialResultTitle(bool timedOut);
QString sequentialResultLine(int answered, int questionCount, int correct, int wrong);

} // namespace CardGameTexts
