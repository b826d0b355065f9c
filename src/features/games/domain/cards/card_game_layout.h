#pragma once

// The card games' widths: how many flip cards share a row, and when answer options stand in two columns.
namespace CardGameLayout {

constexpr int cardGap = 12;
constexpr int cardHeight = 132;

// 6 columns from 1320 wide, 5 from 1000, 4 from 760, 3 from 520, else 2.
int gridColumns(double width);
// Each card's width when `columns` cards and their gaps fill the width.
double cardWidth(double width, int columns);

struct OptionGrid {
    double twoColumnsFrom; // the narrowest width that takes two columns
    double gap; // between options, both ways
};
constexpr OptionGrid flipOptions{620, 9};
constexpr OptionGrid sequentialOptions{680, 10};

// Two columns for four or more options on a wide enough row, else one.
int optionColumns(const OptionGrid &grid, double width, int optionCount);
double optionWidth(const OptionGrid &grid, double width, int columns);

} // namespace CardGameLayout
