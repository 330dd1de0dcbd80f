// bench_user_store: the account store of the program-data directory with
// 100,000 users (made by bench_userstore_fixtures): open, add, find, list by
// index, type-ahead, and what another handle pays to see a change.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contracts/userstore.h"

namespace {
double Ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

// goal 0: a figure with no goal of its own
void Line(const char* what, double ms, double goal) {
  if (goal <= 0) {
    printf("  %-58s %9.2f ms\n", what, ms);
    return;
  }
  printf("  %-58s %9.2f ms   goal < %g ms%s\n", what, ms, goal, ms < goal ? "" : "   MISSED");
}
constexpr int kChanges = 520;

// Adds (or deletes) kChanges users spread over the list; each call's time.
std::vector<double> Changes(HANDLE h, bool add) {
  std::vector<double> times;
  char rec[USER_RECORD_SIZE];
  for (int i = 0; i < kChanges; ++i) {
    memset(rec, 0, sizeof rec);
    snprintf(rec, 51, "user%06d-new", (int)((i * 7919L) % 100000));
    double t = Ms();
    BOOL ok = add ? SMSAddUser(h, rec) : SMSDeleteUser(h, rec);
    times.push_back(Ms() - t);
    if (!ok) printf("  %s failed\n", add ? "add" : "delete");
  }
  return times;
}

void Spread(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  char label[96];
  snprintf(label, sizeof label, "%s (median of %zu)", what, times.size());
  Line(label, times[times.size() / 2], 50);
  snprintf(label, sizeof label, "%s (99th percentile)", what);
  Line(label, times[times.size() * 99 / 100], 50);
  snprintf(label, sizeof label, "%s (slowest: the one that rewrites the store)", what);
  Line(label, times.back(), 50);
}
}  // namespace

int main() {
  HANDLE h = nullptr, other = nullptr;
  double t = Ms();
  if (!SMSOpenUserFile(&h, GENERIC_READ | GENERIC_WRITE)) {
    printf("cannot open the account store\n");
    return 1;
  }
  double open = Ms() - t;
  SMSOpenUserFile(&other, GENERIC_READ);
  int count = SMSGetRecordCount(h);
  printf("Account store, %d users:\n", count);
  Line("open (loads the whole store)", open, 0);

  std::mt19937 rng(5);
  char rec[USER_RECORD_SIZE];
  // 520 changes: one of them folds the journal into the store file.
  std::vector<double> adds = Changes(h, true), deletes;
  Spread("add one user", adds);
  double worstFind = 0;
  int found = 0;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    snprintf(name, sizeof name, "USER%06d", (int)(rng() % 100000));
    t = Ms();
    found += SMSFindUserRecord(h, name, rec) ? 1 : 0;
    worstFind = std::max(worstFind, Ms() - t);
  }
  Line("find one user (worst of 1,000)", worstFind, 50);

  double worstFirst = 0;
  for (int i = 0; i < 1000; ++i) {
    char prefix[16];
    snprintf(prefix, sizeof prefix, "user%04d", (int)(rng() % 1000));
    t = Ms();
    if (SMSFindFirstUserRecord(h, prefix, rec) < 0) printf("  find-first missed %s\n", prefix);
    worstFirst = std::max(worstFirst, Ms() - t);
  }
  Line("find first by typed text (worst of 1,000)", worstFirst, 50);

  t = Ms();
  int listed = 0;
  for (int i = 0; SMSGetUserRecord(h, i, rec); ++i) ++listed;
  double list = Ms() - t;
  char label[64];
  snprintf(label, sizeof label, "get by index over the whole list (%d)", listed);
  Line(label, list, 1000);

  int now = SMSGetRecordCount(h);
  t = Ms();
  int seen = SMSGetRecordCount(other);
  Line("another handle's first read after 520 changes", Ms() - t, 0);

  deletes = Changes(h, false);
  Spread("delete one user", deletes);
  printf("  (found %d of 1,000 random names; other handle saw %d users)\n", found, seen);
  SMSCloseUserFile(other);
  SMSCloseUserFile(h);
  return found == 1000 && seen == now ? 0 : 1;
}
