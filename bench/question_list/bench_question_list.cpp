// From a loaded list of 2,000 questions to the painted list, as the questions page shows it (its card list, 980 by
// 560 pixels: the list area of a 1366 by 768 window), against a plain QListWidget of the same size holding the same
// texts. Each run builds its widget afresh, fills it and paints it once. The last line gives ours over the plain
// list.

#include "bench_figures.h"
#include "bench_size.h"

#include "features/questions/presentation/question_card_list.h"

#include <QApplication>
#include <QListWidget>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const int questionCount = benchSize(2000, 20);
const QSize listSize(980, 560);
std::map<std::string, double> secondsPerRun;

QList<Question> loadedQuestions()
{
    QList<Question> questions;
    questions.reserve(questionCount);
    for (int i = 0; i < questionCount; ++i) {
        Question question;
        question.id = u"q_"_s + QString::number(i);
        question.ownerId = i % 3 == 0 ? u"me"_s : u"colleague"_s;
        question.unit = QString::number(i % 10 + 1);
        question.text = u"ما الجزء من النبات الذي يمتص الماء من التربة؟ سؤال رقم "_s + QString::number(i);
        question.type = QuestionType::multipleChoice;
        for (const QString &option : {u"الجذر"_s, u"الساق"_s, u"الورقة"_s, u"الزهرة"_s})
            question.options.append(QuestionOption{QString::number(question.options.size() + 1), option, false});
        question.options.first().isCorrect = true;
        question.correct = u"الجذر"_s;
        questions.append(question);
    }
    return questions;
}

// The texts a card shows, one item per question.
QStringList plainTexts(const QList<Question> &questions)
{
    QStringList texts;
    texts.reserve(questions.size());
    for (const Question &question : questions) {
        QStringList lines{question.text, u"الخيارات"_s};
        for (const QuestionOption &option : question.options)
            lines.append(u"• "_s + option.text);
        lines.append(u"الإجابة: "_s + question.correct.value_or(QString()));
        texts.append(lines.join(u'\n'));
    }
    return texts;
}

void BM_QuestionCardList(benchmark::State &state)
{
    const QList<Question> questions = loadedQuestions();
    for (auto _ : state) {
        QuestionCardList list;
        list.setLayoutDirection(Qt::RightToLeft);
        list.resize(listSize);
        list.setQuestions(questions, QuestionsTab::bank, u"me"_s, {});
        list.show();
        const QPixmap painted = list.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

void BM_PlainListWidget(benchmark::State &state)
{
    const QStringList texts = plainTexts(loadedQuestions());
    for (auto _ : state) {
        QListWidget list;
        list.setLayoutDirection(Qt::RightToLeft);
        list.resize(listSize);
        list.addItems(texts);
        list.show();
        const QPixmap painted = list.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_QuestionCardList", BM_QuestionCardList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainListWidget", BM_PlainListWidget)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    prepareBenchmarks(argc, argv, registerBenchmarks);
    QApplication application(argc, argv);

    if (!runBenchmarks(argc, argv, secondsPerRun))
        return 1;

    const auto ours = secondsPerRun.find("BM_QuestionCardList");
    const auto plain = secondsPerRun.find("BM_PlainListWidget");
    if (ours == secondsPerRun.end() || plain == secondsPerRun.end() || plain->second <= 0) {
        std::cout << "figure question_list: unmeasured (goal 3)" << std::endl;
        return 0;
    }
    std::cout << "ours " << std::setprecision(3) << ours->second * 1e3 << " ms, plain list " << plain->second * 1e3
              << " ms" << std::endl;
    std::cout << "figure question_list: " << std::setprecision(3) << ours->second / plain->second << " (goal 3)"
              << std::endl;
    return 0;
}
