/*
 * Carries the hero choice from the menu to a game scene through a static index and the settings
 * store. A button operation sets the index and loads the mode's scene, while OnTick keeps storing
 * the index. OnStart reads the store, not the static, so a tick must have stored a choice before
 * the next manager starts. With isForGame set, it then places that hero's template.
 */
#include "progress/CaharacterSelectManager.h"

#include <iterator>
#include <string>
#include <utility>

#include "progress/Heroes.h"
#include "progress/Keys.h"
#include "progress/Names.h"

namespace fh {

int CaharacterSelectManager::characterInt = 0;

namespace {
// Each hero's template on the manager, in roster order.
using Manager = CaharacterSelectManager;
// Indexed by roster position, not by hero index, so the order must match kHeroRoster. The
// assertion below checks only the count: two swapped entries would still compile and place the
// wrong hero.
constexpr TemplateRef Manager::*kTemplates[] = {&Manager::warrior, &Manager::spearman, &Manager::enchanter,
                                                 &Manager::cyborg};
static_assert(std::size(kTemplates) == kHeroCount, "one template field for each hero of the roster");
}  // namespace

void CaharacterSelectManager::OnStart() {
  characterInt = Settings::GetInt(keys::characterInt, 1);
  if (!isForGame) return;
  const HeroEntry* hero = HeroByIndex(characterInt);
  if (!hero) return;  // an index outside the roster places no hero
  // The pointer difference is the slot: index 3 is found at kHeroRoster[2], which picks
  // kTemplates[2], the enchanter.
  const TemplateRef& chosen = this->*kTemplates[hero - kHeroRoster];
  if (chosen.empty() || !spawnPoint) return;
  Transform& at = spawnPoint->transform();
  Scene::Instantiate(chosen, at.position(), at.rotation());
}

void CaharacterSelectManager::OnTick() { Settings::SetInt(keys::characterInt, characterInt); }

// The slot is a template argument so that each button's operation is a member function without
// parameters.
template <size_t Slot>
void CaharacterSelectManager::Standart() {
  Choose(kHeroRoster[Slot].index, names::boss);
}
template <size_t Slot>
void CaharacterSelectManager::Endless() {
  Choose(kHeroRoster[Slot].index, names::endless);
}

void CaharacterSelectManager::Choose(int index, const char* scene) {
  characterInt = index;
  Scene::Load(scene);
}

void CaharacterSelectManager::Describe(TypeBuilder<CaharacterSelectManager>& t) {
  using C = CaharacterSelectManager;
  t.shared("characterInt", &C::characterInt)
      .field("isForGame", &C::isForGame)
      .field("spawnPoint", &C::spawnPoint)
      .field("warrior", &C::warrior)
      .field("spearman", &C::spearman)
      .field("enchanter", &C::enchanter)
      .field("cyborg", &C::cyborg);
  // The menu's buttons: "WarriorStandart", ..., "CyborgEndless", in roster order.
  [&t]<size_t... Slot>(std::index_sequence<Slot...>) {
    (t.op(std::string(kHeroRoster[Slot].name) + "Standart", &C::Standart<Slot>), ...);
    (t.op(std::string(kHeroRoster[Slot].name) + "Endless", &C::Endless<Slot>), ...);
  }(std::make_index_sequence<kHeroCount>{});
}

FH_REGISTER(CaharacterSelectManager)

}  // namespace fh
