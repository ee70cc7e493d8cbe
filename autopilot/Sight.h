#pragma once
// What the autopilot sees of a game scene: its read model. The bot knows no
// hero, weapon, enemy or pickup; each of those classes tells it what it is,
// through the field registry (`tells<Sight>` in its Describe): "I hurt by
// touch", "my reach is r", "I am worth v", "this screen's way out is
// button b". A new hero or enemy that tells the bot what it is needs no
// change to the bot.
//
// Each frame the bot clears a Sight and lets every component of every
// shown object tell it (in creation order, so the lists keep the scene's
// order and the bot's sums are repeatable).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fh {

class Button;

struct Sight {
  // The hero the player steers (the hero behaviour tells it while in a run).
  struct Hero {
    bool present = false;
    uint64_t id = 0;            // its object
    Vec2 pos;
    float speed = 2, health = 1, maxhealth = 1;
    bool dead = false;          // it lies dead, its death screen up
    float reach = 1.5f;         // where it hits, from its centre, while its weapon says nothing
    bool armed = true;          // and whether it has anything to hit with then
    bool ranged = false;        // it shoots: it keeps its distance
    bool shortReach = false;    // it hits only close in: it dares nearer once the enemies are held off or few
    bool guarded = false;       // something holds the enemies off it (the Warrior's circle shield)
    bool sweeping = false;      // something round it hurts whoever comes close (the Enchanter's disc)
    bool abilityReady = false;  // a tap now fires its charged ability
    float crowdRoom = 5;        // in the endless mode, how hard a shooter keeps room to back off
    std::string healTag;        // objects of this tag heal it on touch
    float healWorth = 0;        // what one is worth to it while its health is not full
  } hero;

  // The hero's weapon in hand (the aiming one), when it says anything.
  struct Weapon {
    bool present = false;
    float reach = 0;            // where it hits, from the hero's centre
    bool armed = true;          // false while there is nothing to fire
    bool burstsWhenEmpty = false;  // its empty magazine is thrown and bursts a step ahead of the hero
  } weapon;

  // Something that hurts the hero: an enemy or a shot.
  struct Threat {
    Vec2 p, v;
    float r = 0;
    bool touchHurts = true;     // a ranged enemy hurts only with its shots
    float shootRange = 0;       // it fires at the hero within this distance
  };
  std::vector<Threat> enemies, shots;
  bool boss = false;            // the boss is in the arena

  // Something worth walking to. A badly hurt hero values the healing more.
  struct Pickup {
    Vec2 p;
    float worth = 0;            // to a hero whose health is full
    float heals = 0;            // what its healing is worth
  };
  std::vector<Pickup> pickups;

  // The run: the wave the scene's wave controller counts, and whether its
  // spawning is over (the enemies left hold the wave open).
  float wave = 0;
  bool spawnOver = false;
  bool waveToClear = true;      // false in the endless mode: waves without end, survival first
  // Enemies that started dying this frame or before, by object id (kills).
  std::vector<uint64_t> dying;
  int coins = 0;                // coins collected in this run

  // A shown screen that ends the run tells its ways out (null: none in
  // sight): the death screen ("dead") and the finish screen.
  struct Screen {
    bool up = false;
    bool dead = false;          // it is the death screen
    Button* revive = nullptr;   // brings the hero back
    Button* restart = nullptr;  // plays the scene again
    Button* menu = nullptr;     // back to the menu
  } screen;
};

}  // namespace fh
