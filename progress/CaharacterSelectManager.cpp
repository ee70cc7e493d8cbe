#include "progress/CaharacterSelectManager.h"

#include "progress/Keys.h"
#include "progress/Names.h"

namespace fh {

int CaharacterSelectManager::characterInt = 0;

void CaharacterSelectManager::OnStart() {
  characterInt = Settings::GetInt(keys::characterInt, 1);
  if (!isForGame) return;
  const TemplateRef* chosen = nullptr;
  switch (characterInt) {
    case 1: chosen = &warrior; break;
    case 2: chosen = &spearman; break;
    case 3: chosen = &enchanter; break;
    case 4: chosen = &cyborg; break;
    default: return;  // an index outside 1..4 places no hero
  }
  if (chosen->empty() || !spawnPoint) return;
  Transform& at = spawnPoint->transform();
  Scene::Instantiate(*chosen, at.position(), at.rotation());
}

void CaharacterSelectManager::OnTick() { Settings::SetInt(keys::characterInt, characterInt); }

void CaharacterSelectManager::Choose(int index, const char* scene) {
  characterInt = index;
  Scene::Load(scene);
}

void CaharacterSelectManager::WarriorStandart() { Choose(1, names::boss); }
void CaharacterSelectManager::SpearmanStandart() { Choose(2, names::boss); }
void CaharacterSelectManager::EnchanterStandart() { Choose(3, names::boss); }
void CaharacterSelectManager::CyborgStandart() { Choose(4, names::boss); }
void CaharacterSelectManager::WarriorEndless() { Choose(1, names::endless); }
void CaharacterSelectManager::SpearmanEndless() { Choose(2, names::endless); }
void CaharacterSelectManager::EnchanterEndless() { Choose(3, names::endless); }
void CaharacterSelectManager::CyborgEndless() { Choose(4, names::endless); }

void CaharacterSelectManager::Describe(TypeBuilder<CaharacterSelectManager>& t) {
  using C = CaharacterSelectManager;
  t.shared("characterInt", &C::characterInt)
      .field("isForGame", &C::isForGame)
      .field("spawnPoint", &C::spawnPoint)
      .field("warrior", &C::warrior)
      .field("spearman", &C::spearman)
      .field("enchanter", &C::enchanter)
      .field("cyborg", &C::cyborg)
      .op("WarriorStandart", &C::WarriorStandart)
      .op("SpearmanStandart", &C::SpearmanStandart)
      .op("EnchanterStandart", &C::EnchanterStandart)
      .op("CyborgStandart", &C::CyborgStandart)
      .op("WarriorEndless", &C::WarriorEndless)
      .op("SpearmanEndless", &C::SpearmanEndless)
      .op("EnchanterEndless", &C::EnchanterEndless)
      .op("CyborgEndless", &C::CyborgEndless);
}

FH_REGISTER(CaharacterSelectManager)

}  // namespace fh
