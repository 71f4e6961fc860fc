#pragma once
// The platform's colour chooser, behind a seam so that tests answer it.
// Colours cross as 0x00BBGGRR, as everywhere else in the program.
#include <QString>
#include <cstdint>
#include <optional>

namespace parvane {

class ColorDialog {
public:
    virtual ~ColorDialog() = default;
    // The chosen colour, or nothing when the operator cancelled (the caller
    // keeps its colour).
    virtual std::optional<uint32_t> choose(const QString& title, uint32_t initial) = 0;
};

class QtColorDialog : public ColorDialog {
public:
    std::optional<uint32_t> choose(const QString& title, uint32_t initial) override;
};

} // namespace parvane
