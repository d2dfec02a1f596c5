#include "driver/ui/tvq/TvqInstance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "driver/ui/tvq/tests/TvqTestPrinter.h"

namespace {

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_unique<TvqTestPrinter>();
    instance = std::make_unique<CTvqInstance>(20000);
  }
  LONG Bind() {
    TVQ_PRINTERTYPEW type{};
    return instance->ApiPrinterSpecifiesW(&type, TvqTestPrinter::kName);
  }
  std::unique_ptr<TvqTestPrinter> printer;
  std::unique_ptr<CTvqInstance> instance;
};

TEST_F(InstanceTest, Smoke) {
  ASSERT_EQ(Bind(), 0);
  TVQ_DATAINFW data{};
  WCHAR message[1024] = {};
  ASSERT_EQ(instance->ApiGetDataW(message, &data), 0);
  for (int i = 0; i < 18; ++i) printf("entry %d value %d status %d\n", i, data.entries[i].value, data.entries[i].status);
}


TEST_F(InstanceTest, Explore) {
  ASSERT_EQ(Bind(), 0);
  WCHAR message[1024] = {};
  auto dump = [&]() {
    TVQ_DATAINFW data{};
    ASSERT_EQ(instance->ApiGetDataW(message, &data), 0);
    for (int i = 0; i < 18; ++i) printf("%d:%d/%d ", i, data.entries[i].value, data.entries[i].status);
    printf("\n");
    auto range = std::make_unique<TVQ_RANGEINFW>();
    ASSERT_EQ(instance->ApiGetRangeW(range.get()), 0);
    for (const auto& place : kTvqListPlaces) {
      const auto* h = TvqListHeader(range.get(), place);
      printf("item %d changed %d count %d extra %d: ", place.item, h->changed, h->count, h->extra);
      for (int i = 0; i < h->count; ++i) printf("%d%s ", TvqListSlots(range.get(), place)[i].value, TvqListSlots(range.get(), place)[i].enabled ? "" : "x");
      printf("\n");
    }
    auto* u = TvqUserLength(range.get());
    printf("user %d %d %d %d\n", u->qualityMatchFlag, u->qualityMatchCount, u->minimum, u->maximum);
  };
  dump();
  auto set = [&](LONG item, LONG value) {
    TVQ_DATAINFW request{};
    auto& e = request.entries[TvqEntryOfItem(item)];
    e.value = value;
    e.apply = 1;
    LONG r = instance->ApiSetDataW(message, &request);
    printf("set %d=%d -> %d\n", item, value, r);
  };
  set(1, 4);
  dump();
  set(10, 1);
  dump();
  set(6, 10000);
  set(9, 1);
  dump();
}
}  // namespace
