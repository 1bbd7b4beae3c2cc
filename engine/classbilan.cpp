#include "classbilan.h"

ClassRead ReadClassFiles(const std::vector<ClassFile> &files, std::int64_t utcOffset) {
  (void)files;
  (void)utcOffset;
  return {};
}

ClassFilter PeriodFilter(ClassPeriod period, std::int64_t now, std::int64_t utcOffset) {
  (void)period;
  (void)now;
  (void)utcOffset;
  return {};
}

std::string_view ClassColumnTitle(int column) {
  (void)column;
  return {};
}

int ClassColumnValue(const PupilLine &line, int column) {
  (void)line;
  (void)column;
  return 0;
}

ClassSummary SummarizeClass(const std::vector<ClassExercise> &exercises,
                            const ClassFilter &filter) {
  (void)exercises;
  (void)filter;
  return {};
}

int ClassShade(const ClassSummary &summary, const PupilLine &line, int column) {
  (void)summary;
  (void)line;
  (void)column;
  return 0;
}

std::string_view SlipText(HintKind kind) {
  (void)kind;
  return {};
}

std::string ClassCsv(const std::vector<ClassExercise> &exercises, std::int64_t utcOffset) {
  (void)exercises;
  (void)utcOffset;
  return {};
}
