#pragma once
// The common ancestry of the Kest project records: an abstract project
// description and an abstract data object that refers to one. Descriptions
// reached from data objects live in one storage area that the package makes
// at start-up and releases whole at the end; none is freed alone.

#include <memory>
#include <string>

namespace Kest::Abstracts {

// Copies share the texts; equality is that of the references.
struct Abstract_Project_Type {
   std::shared_ptr<std::string> First_Text;
   std::shared_ptr<std::u16string> Second_Text;

   virtual ~Abstract_Project_Type() = 0;
};

// A description in the storage area, or none. It does not own what it designates.
using Project_Access = Abstract_Project_Type*;

struct Abstract_Data_Type {
   Project_Access Project = nullptr;

   virtual ~Abstract_Data_Type() = 0;
};

// Makes the storage area; Finalize releases it with every description in it.
void Initialize();
void Finalize() noexcept;

// Moves a description into the storage area and returns its place there.
// Program_Error when the area does not exist (before Initialize, after
// Finalize).
Project_Access Keep(std::unique_ptr<Abstract_Project_Type> description);

}  // namespace Kest::Abstracts
