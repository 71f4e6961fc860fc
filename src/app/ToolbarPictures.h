#pragma once
// The toolbar keys' pictures by number, drawn as vector shapes at every size
// the screen asks for, so they stay sharp at any scale.
#include <QIcon>

namespace parvane {

QIcon toolbarPicture(int number);

} // namespace parvane
