// The ledgers of the sync fault tests: rows and receipts written to order on
// a device, and what two devices hold compared, each as its columns' text
// and its attachment files' bytes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/tests/support/sync_devices.h"

namespace coffer::testing::sync_faults {

// The id numbered `n`.
std::string uuid(int n);
// A time after every row's first stamp, later for a larger `n`.
std::string stamp(int n);
std::string insertTag(int n, const std::string& name);

void writeFile(const std::filesystem::path& path, const std::string& bytes);

std::filesystem::path attachmentsFolder(SyncDevice& device);
// A transaction with one receipt whose picture is on the device's disk.
void addAttachment(SyncDevice& device, int n);
// The file of every attachment row as the device holds it on disk, by its
// name; "(missing)" for a file that is not there.
std::map<std::string, std::string> attachmentFiles(SyncDevice& device);
// The attachments one side holds, or holds otherwise, and the other not.
std::string fileDifference(const std::map<std::string, std::string>& a,
                           const std::map<std::string, std::string>& b);

// Every row of the synced tables, each as its columns' text.
using LedgerRows = std::map<std::string, std::vector<std::string>>;

LedgerRows ledgerRows(SyncDevice& device);
// The rows one side holds and the other does not, a few of each.
std::string difference(const LedgerRows& a, const LedgerRows& b);
// The ledger's own checks: the file, its foreign keys, every row as the
// readers read it, and every transaction balanced. Empty when all pass.
std::string auditFailure(SyncDevice& device);

}  // namespace coffer::testing::sync_faults
