#pragma once

#include "data/QuestionType.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <array>

/// The chance that the candidate answers a question they have never seen right, per section
/// and type, learned from the first attempts at the questions they have seen: a logistic
/// model with a strength per section and per type, each drawn toward zero so that a section
/// of few attempts borrows from the candidate's overall rate and from the type's. Sections
/// never attempted take the overall rate drawn toward a typical candidate's, the more so the
/// fewer sections it was learned from.
class AbilityModel
{
public:
    /// First attempts in one section at questions of one type.
    struct Cell
    {
        QString section;
        QuestionType::TypeSlot slot = 0;
        int attempts = 0;
        int right = 0;
    };

    /// Without any attempt every chance is one half.
    AbilityModel() = default;
    static AbilityModel fit(const QVector<Cell>& cells);

    double chance(const QString& section, QuestionType::TypeSlot slot) const;
    /// The same in two steps, for the many cells of one section: its strength, then the chance
    /// at a type.
    double sectionStrength(const QString& section) const;
    double chance(double sectionStrength, QuestionType::TypeSlot slot) const;
    /// The overall rate the sections and types are measured from.
    double baseChance() const;

    /// How much sections differ from each other (a standard deviation of log-odds): measured
    /// on the sections attempted, drawn toward a typical spread while they are few.
    double sectionSpread() const;
    /// How far off, as a standard deviation of log-odds, the chance of questions never seen
    /// may be all together, when they come from @p unattemptedSections sections nobody has
    /// tried: the overall rate is learned from the sections attempted, which may be easier or
    /// harder than the rest, and those others are an average of few.
    double unseenSpread(int unattemptedSections) const;

private:
    double m_base = 0;
    double m_sectionSpread = 0;
    int m_attemptedSections = 0;
    // The variance of the base from the attempts' own chance.
    double m_baseVariance = 0;
    // Sections never attempted: their level beside the base, and how far off it may be.
    double m_unattempted = 0;
    double m_unattemptedVariance = 0;
    QHash<QString, double> m_section; // by lower-case code: codes compare without case
    std::array<double, QuestionType::SlotCount> m_type {};
};
