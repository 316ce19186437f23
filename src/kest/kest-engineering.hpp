#pragma once
// The project description of the Keste kind and the one operation that
// attaches a description to a data object.

#include "kest/kest-classified.hpp"

namespace Kest::Engineering {

struct Keste_Project_Type : Classified::Project_Class {};

// Stores in Data.Project a fresh Keste description, kept in the storage area
// of the descriptions, that shares the four texts of Project (whatever kind
// Project really is). The description Data held before stays in the area.
// Program_Error before Initialize or after Finalize.
void Set_Project(Abstracts::Abstract_Data_Type& data, const Keste_Project_Type& project);

// Makes Set_Project available; the main procedure calls it after
// Abstracts::Initialize.
void Initialize();
void Finalize() noexcept;

}  // namespace Kest::Engineering
