#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kelo {

/// The kinds of fault. The numbers are written to the error log, and choose the message that the user sees.
enum class ErrorNumber {
    InvalidArgument = 5,
    Overflow = 6,
    OutOfMemory = 7,
    IndexOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    Internal = 51,
    BadFileName = 52,
    FileNotFound = 53,
    DeviceIO = 57,
    PastEndOfFile = 62,
    PermissionDenied = 70,
    PathAccess = 75, ///< A file could not be written where the user wanted it.
    PathNotFound = 76,
    BadFileFormat = 321,
};

/// Thrown where a fault is found; caught once, where a command, task or event enters.
class Error : public std::exception {
public:
    Error(ErrorNumber number, const QString& description) : m_number(number), m_description(description.toUtf8()) {}

    ErrorNumber Number() const { return m_number; }
    QString Description() const { return QString::fromUtf8(m_description); }
    const char* what() const noexcept override { return m_description.constData(); }

private:
    ErrorNumber m_number;
    QByteArray m_description;
};

} // namespace kelo
