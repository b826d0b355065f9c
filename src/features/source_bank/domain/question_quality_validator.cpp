/*
 * Checks curated questions for missing content, weak wording, option problems and duplicates, and
 * reports each problem as a coded issue. validateAlone looks at one QuestionQualityInput, built
 * from a stored question or an import row. validate adds exact and near-duplicate checks against a
 * list, comparing texts after normalize with a token Jaccard index. QuestionQualityAudit::run
 * gives a whole source the same reports as runAllPairs. It finds the earliest exact duplicate
 * through a text hash and the earliest near one through prefix filtering, instead of comparing
 * every pair. hasBlockingIssues tells whether a report holds any of the six codes in
 * blockingCodes.
 */
#include "features/source_bank/domain/question_quality_validator.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Token Jaccard index at or above which two differing texts count as near duplicates.
constexpr double nearDuplicateSimilarity = 0.88;
// An answer found at or after 70% of the normalised text is reported as answer_in_question;
// earlier, it is answer_revealed_early.
constexpr double answerLatePosition = 0.7;
// An answer is too long past 4 words or past 38 characters, measured on the trimmed answer.
constexpr int longAnswerWords = 4;
constexpr int longAnswerCharacters = 38;
// weak_progression fires when the text has 12 or more words but fewer than 2 progression marks.
constexpr int progressionWords = 12;
constexpr int progressionMarks = 2;

using Severity = QuestionQualitySeverity;

QuestionQualityIssue issue(const QString &code)
{
    // The table is built once, on the first call. An unknown code gets a default-constructed issue
    // from QHash::value.
    static const QHash<QString, QuestionQualityIssue> issues = [] {
        const QList<QuestionQualityIssue> all{
            {u"missing_text"_s, Severity::error, u"نص السؤال مطلوب."_s},
            {u"missing_correct"_s, Severity::error, u"الإجابة الصحيحة مطلوبة."_s},
            {u"missing_category"_s, Severity::error, u"مجال السؤال مطلوب قبل الحفظ أو الاستيراد."_s},
            {u"weak_progression"_s, Severity::warning,
             u"لا تظهر في الصياغة فواصل كافية بين القرائن؛ راجع تدرج المعلومات من العام إلى الخاص."_s},
            {u"answer_in_question"_s, Severity::warning,
             u"الإجابة الصحيحة مذكورة نصًا داخل السؤال؛ راجع الصياغة قبل النشر."_s},
            {u"answer_revealed_early"_s, Severity::warning,
             u"الإجابة الصحيحة مذكورة داخل السؤال قبل نهايته وتكشف الحل مباشرة."_s},
            {u"few_options"_s, Severity::error, u"الاختيار من متعدد يحتاج خيارين على الأقل."_s},
            {u"duplicate_options"_s, Severity::error, u"يوجد خيار مكرر في السؤال."_s},
            {u"correct_not_in_options"_s, Severity::error, u"الإجابة الصحيحة غير موجودة ضمن خيارات السؤال."_s},
            {u"shared_option_prefix"_s, Severity::warning,
             u"جميع الخيارات تبدأ بوصف عام واحد؛ اختصرها إلى الأسماء المميزة حتى يعكس أول حرف هوية الإجابة في خلية التحدي."_s},
            {u"answer_too_long"_s, Severity::warning,
             u"الإجابة طويلة نسبيًا؛ يفضل استخدام اسم مباشر ومختصر يناسب بطاقات اللعب وخلية التحدي."_s},
            {u"answer_without_letter"_s, Severity::warning,
             u"الإجابة لا تنتج حرفًا واضحًا بعد تجاهل أداة التعريف؛ راجعها قبل استخدامها في لوحات الحروف."_s},
            {u"exact_duplicate"_s, Severity::warning,
             u"يوجد سؤال مطابق لهذا السؤال داخل المصدر؛ راجع سياسة التكرار قبل الحفظ أو الاستيراد."_s},
            {u"near_duplicate"_s, Severity::warning, u"يوجد سؤال شديد التشابه مع هذا السؤال؛ راجعه لتجنب التكرار."_s},
        };
        QHash<QString, QuestionQualityIssue> byCode;
        for (const QuestionQualityIssue &entry : all)
            byCode.insert(entry.code, entry);
        return byCode;
    }();
    return issues.value(code);
}

// Compared with the normalised first word of the options; "معركه" and "وحده" are kept as written, with ه.
const QSet<QString> &genericDescriptors()
{
    // Entries carry no "ال" because firstMeaningfulWord strips the article before normalising.
    static const QSet<QString> words{
        u"طريق"_s,  u"شبه"_s,  u"عظم"_s,   u"سورة"_s,       u"غزوة"_s,    u"نهر"_s,  u"بحر"_s,   u"جبل"_s,   u"مدينة"_s,
        u"دولة"_s,  u"قصر"_s,  u"مسجد"_s,  u"كرة"_s,        u"فيتامين"_s, u"كوكب"_s, u"عنصر"_s,  u"لغة"_s,   u"كتاب"_s,
        u"رواية"_s, u"فيلم"_s, u"معركه"_s, u"امبراطورية"_s, u"حضارة"_s,   u"مضيق"_s, u"بحيرة"_s, u"صحراء"_s, u"عملة"_s,
        u"شركة"_s,  u"نظام"_s, u"وحده"_s,  u"قناة"_s,       u"جهاز"_s,    u"مطار"_s, u"جامعة"_s, u"نادي"_s,  u"منتخب"_s,
        u"بطولة"_s, u"مادة"_s, u"غاز"_s,   u"عضلة"_s,       u"هرمون"_s,   u"مرض"_s};
    return words;
}

bool isMark(char16_t c)
{
    // These code points are dropped as vowel marks by strippedAnswer and normalize alike.
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}

bool isKept(char32_t c)
{
    // Only lower-case Latin letters are listed because normalize lower-cases first. Every code
    // point outside these ranges becomes a separator.
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || (c >= 0x0621 && c <= 0x063A)
        || (c >= 0x0641 && c <= 0x064A) || (c >= 0x0660 && c <= 0x0669);
}

bool isLeadingPunctuation(QChar c)
{
    // Whitespace or any of these marks counts as leading punctuation.
    static const QString marks = u"-–—:،,.!?؟()[]{}"_s;
    return c.isSpace() || marks.contains(c);
}

// Steps 1 to 3 of the meaningful initial: trimmed, marks and tatweel gone, leading punctuation gone.
QString strippedAnswer(const QString &answer)
{
    // For example, " —(القاهرة)" becomes "القاهرة)": only leading punctuation goes, and trailing
    // marks stay.
    const QString trimmed = answer.trimmed();
    QString text;
    text.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (!isMark(c.unicode()) && c.unicode() != 0x0640)
            text.append(c);
    }
    qsizetype start = 0;
    while (start < text.size() && isLeadingPunctuation(text.at(start)))
        ++start;
    return text.mid(start);
}

const QString article = u"ال"_s;

QStringList tokens(const QString &normalized)
{
    QStringList kept;
    // Tokens shorter than two code units are dropped. The rest are sorted and made distinct
    // because jaccard walks both lists in lexical order; "و مدينة مدينة" gives ["مدينة"].
    for (const QStringView token : QStringView(normalized).split(u' ')) {
        if (token.size() >= 2)
            kept.append(token.toString());
    }
    kept.sort();
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

// Intersection over union of two sorted, distinct token lists, computed as the literal algorithm does.
double jaccard(const QStringList &left, const QStringList &right)
{
    // Either set empty gives 0, so texts made only of one-letter tokens never look alike.
    if (left.isEmpty() || right.isEmpty())
        return 0.0;
    qsizetype shared = 0;
    auto l = left.begin();
    auto r = right.begin();
    // The walk is a merge of two sorted lists. For {a,b,c} and {b,c,d}, shared is 2 and the union
    // is 4, giving 0.5.
    while (l != left.end() && r != right.end()) {
        const int order = l->compare(*r);
        if (order == 0) {
            ++shared;
            ++l;
            ++r;
        } else if (order < 0) {
            ++l;
        } else {
            ++r;
        }
    }
    const qsizetype all = left.size() + right.size() - shared;
    return double(shared) / double(all);
}

int wordCount(const QString &text)
{
    // Any run of non-space characters is one word, so a dash standing alone counts too.
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

void deduplicate(QList<QuestionQualityIssue> &issues)
{
    // The first issue of each code is kept and the list order is preserved; validate relies on
    // this for its duplicate order.
    QSet<QString> seen;
    QList<QuestionQualityIssue> kept;
    for (QuestionQualityIssue &entry : issues) {
        if (seen.contains(entry.code))
            continue;
        seen.insert(entry.code);
        kept.append(std::move(entry));
    }
    issues = std::move(kept);
}

} // namespace

int QuestionQualityReport::errorCount() const
{
    return int(std::count_if(issues.begin(), issues.end(),
                             [](const QuestionQualityIssue &entry) { return entry.severity == Severity::error; }));
}

int QuestionQualityReport::warningCount() const
{
    // Every issue that is not an error counts as a warning.
    return int(issues.size()) - errorCount();
}

bool QuestionQualityReport::hasBlockingIssues() const
{
    // The blocking codes are exactly the six error-severity codes in the issue table.
    const QSet<QString> &blocking = QuestionQualityValidator::blockingCodes();
    return std::any_of(issues.begin(), issues.end(),
                       [&blocking](const QuestionQualityIssue &entry) { return blocking.contains(entry.code); });
}

QStringList QuestionQualityReport::codes() const
{
    QStringList list;
    for (const QuestionQualityIssue &entry : issues)
        list.append(entry.code);
    return list;
}

QuestionQualityInput QuestionQualityInput::fromQuestion(const AdminSourceQuestion &question)
{
    QuestionQualityInput input;
    input.questionId = question.id;
    input.category = question.category;
    input.text = question.text;
    input.type = question.type;
    // Only the option texts are carried over.
    for (const QuestionOption &option : question.options)
        input.options.append(option.text);
    input.correct = question.correct;
    return input;
}

QuestionQualityInput QuestionQualityInput::fromImportRow(const QJsonObject &row)
{
    // Numbers become text with 15 significant digits and booleans become "true" or "false". Null,
    // missing, array and object values become empty text.
    const auto text = [](const QJsonValue &value) {
        if (value.isString())
            return value.toString();
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', 15);
        if (value.isBool())
            return value.toBool() ? u"true"_s : u"false"_s;
        return QString();
    };
    QuestionQualityInput input;
    input.questionId = text(row.value(u"question_id"));
    input.category = text(row.value(u"category"));
    input.text = text(row.value(u"text"));
    input.correct = text(row.value(u"correct"));
    input.type = questionTypeFromStoredText(text(row.value(u"type")));
    const QJsonValue options = row.value(u"options");
    if (options.isArray()) {
        const QJsonArray entries = options.toArray();
        for (const QJsonValue &entry : entries) {
            // Non-object option entries are skipped; an object without "text" still adds an empty
            // option, which the multiple-choice checks then ignore.
            if (entry.isObject())
                input.options.append(text(entry.toObject().value(u"text")));
        }
    }
    return input;
}

const QSet<QString> &QuestionQualityValidator::blockingCodes()
{
    static const QSet<QString> codes{u"missing_text"_s, u"missing_correct"_s,   u"missing_category"_s,
                                     u"few_options"_s,  u"duplicate_options"_s, u"correct_not_in_options"_s};
    return codes;
}

QString QuestionQualityValidator::normalize(const QString &text)
{
    // Case is lowered and the text trimmed. Marks and tatweel are dropped, alef forms become bare
    // alef, alef maqsura and ya with hamza become ya, and waw with hamza becomes waw.
    const QString lowered = text.toLower().trimmed();
    QString unified;
    unified.reserve(lowered.size());
    for (const QChar c : lowered) {
        const char16_t u = c.unicode();
        if (isMark(u) || u == 0x0640)
            continue;
        switch (u) {
        case 0x0623:
        case 0x0625:
        case 0x0622:
        case 0x0671:
            unified.append(QChar(0x0627));
            break;
        case 0x0649:
        case 0x0626:
            unified.append(QChar(0x064A));
            break;
        case 0x0624:
            unified.append(QChar(0x0648));
            break;
        default:
            unified.append(c);
        }
    }
    // One pass for steps 5 and 6: every run of other code points (white space included) becomes one space.
    QString result;
    result.reserve(unified.size());
    bool pendingSpace = false;
    for (qsizetype i = 0; i < unified.size(); ++i) {
        char32_t point = unified.at(i).unicode();
        // A surrogate pair is judged as one code point. isKept has no range above the BMP, so such
        // a character acts as a separator.
        if (QChar::isHighSurrogate(point) && i + 1 < unified.size() && unified.at(i + 1).isLowSurrogate()) {
            point = QChar::surrogateToUcs4(unified.at(i), unified.at(i + 1));
            ++i;
        }
        if (!isKept(point)) {
            pendingSpace = true;
            continue;
        }
        // A space goes only between kept characters, never at the start or end: "  Hello, World!!
        // " becomes "hello world".
        if (pendingSpace && !result.isEmpty())
            result.append(u' ');
        pendingSpace = false;
        result.append(QChar(char16_t(point)));
    }
    return result;
}

double QuestionQualityValidator::tokenSimilarity(const QString &left, const QString &right)
{
    // Both sides are expected already normalised; tokens only splits on single spaces.
    return jaccard(tokens(left), tokens(right));
}

std::optional<QChar> QuestionQualityValidator::meaningfulInitial(const QString &answer)
{
    QString text = strippedAnswer(answer);
    // The article is removed only from a longer text, so "ال" alone keeps its alef; following
    // spaces go too, so "ال قاهرة" gives 'ق'.
    if (text.startsWith(article) && text.size() > 2) {
        text.remove(0, 2);
        qsizetype start = 0;
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        text.remove(0, start);
    }
    // An Arabic letter anywhere wins over a Latin one, so "DNA حمض" gives 'ح'. Latin letters are
    // used only when there is no Arabic letter; digits alone give nothing.
    for (const QChar c : std::as_const(text)) {
        if (c.unicode() >= 0x0621 && c.unicode() <= 0x064A)
            return c;
    }
    for (const QChar c : std::as_const(text)) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return c;
    }
    return std::nullopt;
}

QString QuestionQualityValidator::firstMeaningfulWord(const QString &option)
{
    QString word = strippedAnswer(option);
    const auto space = std::find_if(word.begin(), word.end(), [](QChar c) { return c.isSpace(); });
    // The word is cut at the first whitespace, after leading punctuation has gone. "المدينة
    // المنورة" gives "مدينة".
    word.truncate(space - word.begin());
    if (word.startsWith(article) && word.size() > 2)
        word.remove(0, 2);
    return normalize(word);
}

QuestionQualityReport QuestionQualityValidator::validateAlone(const QuestionQualityInput &input) const
{
    QuestionQualityReport report;
    QList<QuestionQualityIssue> &issues = report.issues;
    const QString text = input.text.trimmed();
    // A blank text stops every other check, so the report then holds only missing_text.
    if (text.isEmpty()) {
        issues.append(issue(u"missing_text"_s));
        return report;
    }
    const QString answer = input.correct.trimmed();
    const QString normalizedText = normalize(text);
    const QString normalizedAnswer = normalize(answer);

    if (answer.isEmpty())
        issues.append(issue(u"missing_correct"_s));
    if (input.category.trimmed().isEmpty())
        issues.append(issue(u"missing_category"_s));

    // Words are counted in the normalised text, but marks are counted in the raw trimmed text,
    // where the punctuation still stands.
    const qsizetype words = QStringView(normalizedText).split(u' ', Qt::SkipEmptyParts).size();
    static const QString progressionMarksSet = u",،؛;:.!?؟"_s;
    const qsizetype marks = std::count_if(text.begin(), text.end(),
                                          [](QChar c) { return progressionMarksSet.contains(c); });
    if (words >= progressionWords && marks < progressionMarks)
        issues.append(issue(u"weak_progression"_s));

    // Padding both sides with spaces makes the match whole-word. True/false answers and answers
    // under 3 normalised characters are not searched.
    if (input.type != QuestionType::trueFalse && normalizedAnswer.size() >= 3
        && (u' ' + normalizedText + u' ').contains(u' ' + normalizedAnswer + u' ')) {
        // For example, a match at index 80 of a 100-character text gives 0.8, which is
        // answer_in_question; a match at index 30 gives answer_revealed_early.
        const double position = double(normalizedText.indexOf(normalizedAnswer)) / double(normalizedText.size());
        issues.append(issue(position >= answerLatePosition ? u"answer_in_question"_s : u"answer_revealed_early"_s));
    }

    if (input.type == QuestionType::multipleChoice) {
        QStringList normalizedOptions;
        // Options that normalise to nothing are left out before counting, so two filled options
        // plus blanks still pass few_options.
        for (const QString &option : input.options) {
            const QString normalized = normalize(option);
            if (!normalized.isEmpty())
                normalizedOptions.append(normalized);
        }
        if (normalizedOptions.size() < 2)
            issues.append(issue(u"few_options"_s));
        // Duplicates are judged after normalising, so "أحمد" and "احمد" count as the same option.
        if (QSet<QString>(normalizedOptions.begin(), normalizedOptions.end()).size() < normalizedOptions.size())
            issues.append(issue(u"duplicate_options"_s));
        // A blank answer is left to missing_correct rather than also reported here.
        if (!normalizedAnswer.isEmpty() && !normalizedOptions.contains(normalizedAnswer))
            issues.append(issue(u"correct_not_in_options"_s));

        QStringList firstWords;
        for (const QString &option : input.options) {
            if (option.trimmed().isEmpty())
                continue;
            const QString word = firstMeaningfulWord(option);
            if (!word.isEmpty())
                firstWords.append(word);
        }
        // All of at least three first words must be the same generic descriptor; two options, or
        // differing first words, never raise shared_option_prefix.
        if (firstWords.size() >= 3
            && std::all_of(firstWords.begin(), firstWords.end(),
                           [&firstWords](const QString &word) { return word == firstWords.first(); })
            && genericDescriptors().contains(firstWords.first()))
            issues.append(issue(u"shared_option_prefix"_s));
    }

    if (wordCount(answer) > longAnswerWords || answer.size() > longAnswerCharacters)
        issues.append(issue(u"answer_too_long"_s));
    // A blank answer has no initial, so it gets answer_without_letter as well as missing_correct.
    if (!meaningfulInitial(answer))
        issues.append(issue(u"answer_without_letter"_s));
    return report;
}

QuestionQualityReport QuestionQualityValidator::validate(const QuestionQualityInput &input,
                                                         const QList<AdminSourceQuestion> &existingQuestions) const
{
    QuestionQualityReport report = validateAlone(input);
    if (input.text.trimmed().isEmpty())
        return report;
    const QString normalizedText = normalize(input.text.trimmed());
    for (const AdminSourceQuestion &other : existingQuestions) {
        // Only a non-blank id equal to the input's is skipped, so editing a question does not
        // match its own stored copy.
        if (!input.questionId.isEmpty() && input.questionId == other.id)
            continue;
        const QString otherText = normalize(other.text);
        if (normalizedText.isEmpty() || otherText.isEmpty())
            continue;
        // An exact match is never also scored for similarity; each other question adds at most one
        // of the two codes.
        if (normalizedText == otherText)
            report.issues.append(issue(u"exact_duplicate"_s));
        else if (tokenSimilarity(normalizedText, otherText) >= nearDuplicateSimilarity)
            report.issues.append(issue(u"near_duplicate"_s));
    }
    // Many matching questions leave each code once. The code found first stays first, and run
    // reproduces that order.
    deduplicate(report.issues);
    return report;
}

namespace QuestionQualityAudit {

QList<QuestionQualityReport> runAllPairs(const QList<AdminSourceQuestion> &questions)
{
    // Every question is compared with the whole list, O(n²) normalisations; run must give these
    // same reports.
    const QuestionQualityValidator validator;
    QList<QuestionQualityReport> reports;
    reports.reserve(questions.size());
    for (const AdminSourceQuestion &question : questions)
        reports.append(validator.validate(QuestionQualityInput::fromQuestion(question), questions));
    return reports;
}

QList<QuestionQualityReport> run(const QList<AdminSourceQuestion> &questions)
{
    const QuestionQualityValidator validator;
    const qsizetype count = questions.size();

    // Entries of questions with empty normalised text stay empty, so those questions are neither
    // indexed nor tokenised.
    QStringList normalized(count);
    QList<QStringList> tokenSets(count);
    QHash<QString, QList<int>> byText; // exact duplicates: questions of one normalised text, in order
    QHash<QString, int> frequency;
    for (qsizetype i = 0; i < count; ++i) {
        normalized[i] = QuestionQualityValidator::normalize(questions.at(i).text);
        if (normalized.at(i).isEmpty())
            continue;
        byText[normalized.at(i)].append(int(i));
        tokenSets[i] = tokens(normalized.at(i));
        // Each token set is distinct, so frequency is the number of questions whose text holds the
        // token.
        for (const QString &token : std::as_const(tokenSets.at(i)))
            ++frequency[token];
    }

    // Prefix filtering: with the tokens of every set in one global order (rarest first), two sets whose Jaccard
    // index reaches t share a token among the first |A| - ceil(t|A|) + 1 of each. The prefix is taken a little long
    // (the epsilon) so that rounding can only add candidates, never lose one; each candidate is then checked with
    // the same arithmetic as the literal algorithm.
    const auto rarerFirst = [&frequency](const QString &left, const QString &right) {
        const int l = frequency.value(left);
        const int r = frequency.value(right);
        // Ties are broken by the token's text, so every set is sorted in one total order, as
        // prefix filtering requires.
        return l != r ? l < r : left < right;
    };
    const auto prefixLength = [](qsizetype size) {
        // For a set of 10 tokens, overlap is ceil(8.8) = 9 and the prefix is 2; a set of 1 keeps
        // 1, and an empty set gets none.
        const qsizetype overlap = qsizetype(std::ceil(nearDuplicateSimilarity * double(size) - 1e-9));
        return std::min(size, size - std::max<qsizetype>(overlap, 1) + 1);
    };
    QList<QStringList> ordered(count);
    QHash<QString, QList<int>> prefixIndex;
    for (qsizetype i = 0; i < count; ++i) {
        ordered[i] = tokenSets.at(i);
        std::sort(ordered[i].begin(), ordered[i].end(), rarerFirst);
        const qsizetype prefix = prefixLength(ordered.at(i).size());
        for (qsizetype k = 0; k < prefix; ++k)
            prefixIndex[ordered.at(i).at(k)].append(int(i));
    }

    const auto comparable = [&questions](qsizetype i, qsizetype j) {
        const QString &id = questions.at(i).id;
        // The same rule validate uses to skip: two questions with the same non-blank id are never
        // compared.
        return id.isEmpty() || id != questions.at(j).id;
    };

    QList<QuestionQualityReport> reports;
    reports.reserve(count);
    // Holds the last i that examined each candidate, so each candidate is checked once per
    // question without clearing the list.
    QList<int> seenStamp(count, -1);
    for (qsizetype i = 0; i < count; ++i) {
        const AdminSourceQuestion &question = questions.at(i);
        QuestionQualityReport report = validator.validateAlone(QuestionQualityInput::fromQuestion(question));
        // These match validate's early return and its skip of empty normalised texts, so no
        // duplicate codes are added.
        if (question.text.trimmed().isEmpty() || normalized.at(i).isEmpty()) {
            reports.append(std::move(report));
            continue;
        }

        int firstExact = std::numeric_limits<int>::max();
        // byText lists indices in ascending order, so the first comparable entry is the earliest
        // exact duplicate validate would meet.
        for (const int j : std::as_const(byText[normalized.at(i)])) {
            if (comparable(i, j)) {
                firstExact = j;
                break;
            }
        }

        int firstNear = std::numeric_limits<int>::max();
        const qsizetype size = tokenSets.at(i).size();
        const qsizetype prefix = prefixLength(ordered.at(i).size());
        for (qsizetype k = 0; k < prefix; ++k) {
            for (const int j : std::as_const(prefixIndex[ordered.at(i).at(k)])) {
                // Only the earliest near duplicate matters, so any index at or past the best found
                // so far is skipped.
                if (seenStamp.at(j) == int(i) || j >= firstNear)
                    continue;
                seenStamp[j] = int(i);
                const qsizetype otherSize = tokenSets.at(j).size();
                // The size bound: a Jaccard index of t needs the smaller set to hold at least t of the larger.
                if (double(std::min(size, otherSize))
                    < nearDuplicateSimilarity * double(std::max(size, otherSize)) - 1e-9)
                    continue;
                // An equal text is an exact duplicate, and validate never scores it as near.
                if (normalized.at(j) == normalized.at(i) || !comparable(i, j))
                    continue;
                // The check uses tokenSets, not ordered, because jaccard needs lexical order.
                if (jaccard(tokenSets.at(i), tokenSets.at(j)) >= nearDuplicateSimilarity)
                    firstNear = j;
            }
        }

        // Whichever duplicate sits earlier in the list is reported first, as validate finds them
        // in list order and deduplicate keeps that order.
        if (firstExact < firstNear) {
            if (firstExact != std::numeric_limits<int>::max())
                report.issues.append(issue(u"exact_duplicate"_s));
            if (firstNear != std::numeric_limits<int>::max())
                report.issues.append(issue(u"near_duplicate"_s));
        } else if (firstNear != std::numeric_limits<int>::max()) {
            report.issues.append(issue(u"near_duplicate"_s));
            if (firstExact != std::numeric_limits<int>::max())
                report.issues.append(issue(u"exact_duplicate"_s));
        }
        reports.append(std::move(report));
    }
    return reports;
}

} // namespace QuestionQualityAudit
