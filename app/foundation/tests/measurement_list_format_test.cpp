// The measurement list editor's format: the shared plain decimal formatter itself, figure spaces
// between the numbers.
#include "app/foundation/number_list_format.hpp"

#include <gtest/gtest.h>

#include "platform/native/core/locale.hpp"

namespace kn {
namespace {

TEST(MeasurementListFormat, SharesThePlainDecimalFormatterAndTheFigureSpace) {
    const auto& format = NumberListFormat::measurementList();
    EXPECT_EQ(&format, &NumberListFormat::measurementList());
    EXPECT_EQ(format.formatter, number_formatter::plainDecimal());
    EXPECT_EQ(format.numbers, NumberListFormat::Numbers::decimals);
    EXPECT_EQ(format.delimiter, "\u2007");

    ScopedLocaleOverride locale("en_US");
    EXPECT_EQ(format.string(std::vector<double>{1250, 12.3456, 0.5}), "1250\u200712.35\u20070.5");
    EXPECT_EQ(format.string(std::vector<double>{}), "");
    EXPECT_EQ(format.decimals("10 12.5"), (std::vector<double>{10, 12.5}));
}

}  // namespace
}  // namespace kn
