/*
 * Runs SQLite in memory through a recursive query, an aggregate and a JSON function, then checks
 * the results and the threading mode.
 */
#include <sqlite3.h>

#include <cstdio>

int main() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 1;
  const char* sql =
      "create table t(n integer);"
      "with recursive c(i) as (select 1 union all select i + 1 from c where i < 100) "
      "insert into t select i from c;";
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "select sum(n), json_extract('{\"a\":[1,2,3]}', '$.a[2]') from t", -1, &st,
                         nullptr) != SQLITE_OK)
    return 3;
  // The aggregate without GROUP BY gives one row: the sum 5050, and 3, as JSON path indexes start
  // at 0.
  if (sqlite3_step(st) != SQLITE_ROW) return 4;
  long long sum = sqlite3_column_int64(st, 0);
  int third = sqlite3_column_int(st, 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
  long long expected = 0;
  for (int i = 1; i <= 100; ++i) expected += i;
  if (sum != expected || third != 3) return 5;
  std::printf("sqlite %s: sum %lld, threadsafe %d\n", sqlite3_libversion(), sum, sqlite3_threadsafe());
  // A library built single-threaded reports 0 and fails with 6.
  return sqlite3_threadsafe() ? 0 : 6;
}
