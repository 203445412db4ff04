#pragma once

#include <QByteArray>
#include <QString>

/// The key a bank file is encrypted with. Every bank shares one fixed password, but the
/// cipher stretches it with the file's own salt through tens of thousands of hash rounds,
/// most of the time an open takes. The stretched key of each salt met is therefore kept, in
/// memory and in a small file in the user's cache folder, and handed to the cipher as it is.
/// Keeping it there gives nothing away: anyone holding the program holds the password.
namespace BankKey {

/// The bank's fixed password, as the cipher's own key derivation takes it.
QByteArray password();

/// How the cipher is to be keyed for an existing file.
struct Spec
{
    QByteArray salt;
    QByteArray key;
    /// Whether the key was kept from before rather than stretched just now.
    bool kept = false;

    /// Nothing to hand over when the file has no salt to read (missing or too short):
    /// the password is to be used.
    bool isEmpty() const { return key.isEmpty(); }
    /// The key and the salt in the cipher's raw `x'…'` form.
    QByteArray raw() const;
};

/// The key of the file at @p path: kept, or stretched from its salt now.
Spec forFile(const QString& path);

/// Keeps @p spec's key once it has opened its file.
void keep(const Spec& spec);
/// Forgets @p spec's key: it did not open its file.
void forget(const Spec& spec);

/// Where the stretched keys are kept between runs.
QString keptFile();

} // namespace BankKey
