#pragma once

#include <QString>

#include <exception>

// A trapped failure: a number and a description. Procedures throw it; every slot and
// event handler catches it at its edge and reports it, so nothing crosses the event loop.
class Failure : public std::exception
{
public:
    Failure(qint32 number, QString description)
        : m_number(number), m_description(std::move(description)) {}

    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return "Failure"; }

private:
    qint32 m_number;
    QString m_description;
};

// The classic failure numbers the station reports.
namespace FailureNo {
constexpr qint32 InvalidArgument = 5;
constexpr qint32 Overflow = 6;
constexpr qint32 OutOfRange = 9;
constexpr qint32 TypeMismatch = 13;
constexpr qint32 Internal = 51;
constexpr qint32 FileNotFound = 53;
constexpr qint32 PathFileAccess = 75;
constexpr qint32 PathNotFound = 76;
constexpr qint32 InvalidPicture = 481;
} // namespace FailureNo
