#pragma once

// Web pages, web searches and mail, all through the user's own programs.

#include <QString>

namespace kelo {

void OpenWebPage(const QString& address);

/// Asks for keywords, and opens their search at the site of that name.
void WebSearch(const QString& searchAddress, const QString& name);

/// The keywords take the place of the address's "*", or follow it. Several words are searched as a phrase.
QString SearchAddress(QString searchAddress, QString keywords);

/// The registry value "Support" of the section "User", which an administrator may preset.
QString SupportAddress();

/// Opens a new message to that address.
void SendSupportMail(const QString& subject, const QString& body = {});

} // namespace kelo
