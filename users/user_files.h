// A user's directory below the users directory and the credit file in it,
// shared with the gateway service. Writers open SMS.CTR sharing reads only,
// readers share reads and writes; read, compute and write happen under one
// handle, so a charge here and a debit by the service never lose each other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "users/usage_counts.h"

namespace tarvex::users {
// The user's directory (ending in a backslash), created when missing; empty
// for a name that is not one plain entry directly below the users directory
// (such a name never reaches the file system).
std::string UserDirectory(const std::string& userName);

bool CreditFileExists(const std::string& userName);
// Creates an empty credit file (balance 0) when there is none.
bool EnsureCreditFile(const std::string& userName);
// Deletes the credit file: the user has no credit limit any more.
bool DeleteCreditFile(const std::string& userName);
// Switches the credit limit on with a balance of 0, under one handle, so a
// debit the service makes at the same moment is not lost.
bool ResetCreditFile(const std::string& userName);

// Charges the user `amount` thousandths (a negative amount adds) and returns
// the balance before the charge minus the amount. "localsystem", a user
// without a credit file and a file that stays busy for 60 seconds read as
// one thousand credits and are left alone. When the balance does not cover
// the amount, `message` (if given) receives the credit-limit text.
int64_t ChargeCredits(const std::string& userName, int64_t amount, std::string* message, bool readOnly);
inline int64_t ReadCredits(const std::string& userName) { return ChargeCredits(userName, 0, nullptr, true); }

// Messages counted today and this month in the user's quota file (local
// time); both 0 without the file.
QuotaCounts ReadQuota(const std::string& userName);
// The statistics dialog's lines for a user's quota files and for a
// connection's counter files (in the private data directory).
std::vector<std::string> UserStatsLines(const std::string& userName);
std::vector<std::string> ConnectionStatsLines(const std::string& sectionName);
}  // namespace tarvex::users
