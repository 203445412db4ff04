#pragma once

#include "data/QuestionType.h"
#include "data/WriteResult.h"
#include "forecast/AbilityModel.h"
#include "forecast/ScoreDistribution.h"
#include "memory/MemoryFit.h"

#include <QString>
#include <QVector>

#include <array>
#include <optional>

class QuestionStore;

/// The paper the mock-exam settings describe: how many questions of each type and what
/// each is worth. 简答 scores a point per character of its key; 综合 scores nothing.
struct PaperPlan
{
    std::array<int, QuestionType::SlotCount> counts {};
    std::array<int, QuestionType::SlotCount> points {};
    /// Questions never answered are drawn first, then the least recently answered.
    bool unseenFirst = false;

    /// The plan of the settings file.
    static PaperPlan fromSettings();
    /// How a slot is scored: by its points, by the characters of the key, or not at all.
    enum class Scoring
    {
        ByPoints,
        ByCharacters,
        None
    };
    static Scoring scoring(QuestionType::TypeSlot slot);
};

/// How far off the chances may be all together, as standard deviations on the log-odds
/// scale: those of practised questions, and those of questions never seen. The two err
/// independently of each other; within each, one candidate's errors lean one way.
struct ChanceSpread
{
    double practised = 0;
    double unseen = 0;
};

/// What the candidate knows of the bank today: for every section and type, the questions,
/// the chance of answering each practised one right (the memory model's recall) and that of
/// the unseen ones (the ability model).
class BankOutlook
{
public:
    struct Practised
    {
        double chance = 0;
        qint64 lastDay = 0;
    };
    struct Cell
    {
        QString section;
        QuestionType::TypeSlot slot = 0;
        int questions = 0;
        QVector<Practised> practised;
        /// The chance at each question of the cell never answered.
        double unseenChance = 0.5;
        int unseen() const { return questions - int(practised.size()); }
    };

    /// Reads the bank as of day number @p today; nothing, with the engine's words in
    /// @p error, when it cannot be read.
    static std::optional<BankOutlook> read(QuestionStore& store, qint64 today, QString* error);

    const QVector<Cell>& cells() const { return m_cells; }
    const AbilityModel& ability() const { return m_ability; }
    qint64 today() const { return m_today; }
    /// How the memory model's recall is bent to the candidate's reviews (kept with the fit).
    const RecallCalibration& recallCalibration() const { return m_recall; }
    /// How uncertain the chances are: the practised ones by a fixed spread, the unseen ones as
    /// the ability model says for the sections nobody has attempted.
    ChanceSpread spread() const;
    /// The characters of the keys of every question of a slot scored by characters.
    qint64 keyCharacters(QuestionType::TypeSlot slot) const { return m_keyCharacters[size_t(slot)]; }

    /// The outlook of given cells (tests and simulations): unseen chances come from @p ability.
    static BankOutlook of(QVector<Cell> cells, const AbilityModel& ability, qint64 today);

private:
    QVector<Cell> m_cells;
    AbilityModel m_ability;
    qint64 m_today = 0;
    int m_unattemptedSections = 0;
    std::array<qint64, QuestionType::SlotCount> m_keyCharacters {};
    RecallCalibration m_recall;
};

/// What a paper is expected to score.
struct ScoreForecast
{
    ScoreDistribution distribution;
    int fullScore = 0;
    double expected = 0;
    /// The score is below low with a chance of one in ten, above high with one in ten.
    int low = 0;
    int high = 0;
    int passLine = 0;
    double passChance = 0;
    /// The questions the paper would have.
    int questions = 0;

    /// The points needed to pass a paper of @p fullScore at @p passPercent (rounded up).
    static int passLineOf(int fullScore, int passPercent);
};

namespace PaperForecast {

/// How far off, on the log-odds scale, the recall of practised questions may be all
/// together: the memory model's weights and its bend are estimates, and on exam day the
/// questions have rested longer than at the reviews they were fitted on.
constexpr double PractisedSpread = 0.25;

/// The score of a paper drawn by @p plan from every section of the bank, as the
/// composition draws it, the chances as uncertain as the outlook says.
ScoreForecast ofPlan(const BankOutlook& outlook, const PaperPlan& plan, int passPercent);
/// The same with the chances taken as uncertain by @p spread.
ScoreForecast ofPlan(const BankOutlook& outlook, const PaperPlan& plan, int passPercent, ChanceSpread spread);

/// One question of a paper already drawn.
struct DrawnQuestion
{
    QuestionType::TypeSlot slot = 0;
    double chance = 0;
    int keyLength = 0;
    /// Answered before (its chance the memory model's), or never seen (the ability model's).
    bool practised = true;
};
/// The score of the questions of a paper already drawn, their chances as uncertain as
/// @p spread says.
ScoreForecast ofQuestions(
    const QVector<DrawnQuestion>& questions, const PaperPlan& plan, int passPercent, ChanceSpread spread);

/// The questions of the exam paper in kstk, with their chances as @p outlook sees them.
std::optional<QVector<DrawnQuestion>> drawnPaper(
    QuestionStore& store, const BankOutlook& outlook, QString* error);

/// Keeps the forecast of the exam paper just drawn into kstk, as of day @p today, for the
/// score report to set beside the score.
WriteResult keepForDrawnPaper(QuestionStore& store, qint64 today);

} // namespace PaperForecast
