#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kelo {

/// Asks for a number until `objection` has none, which is an empty text; objections go to the status line.
/// No result means that the user cancelled.
std::optional<double> InputNumber(const QString& prompt, QString proposal,
                                  const std::function<QString(double)>& objection);

} // namespace kelo
