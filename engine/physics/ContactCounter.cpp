// A behaviour that counts the contact reports of its object's colliders; the
// counts show in the state dump (demo scenes, scenario checks).
//   {"type": "ContactCounter"}
#include "engine/core/Behaviour.h"

namespace fh {

class ContactCounter : public Behaviour {
 public:
  int triggerBegins = 0, triggerPersists = 0, triggerEnds = 0;
  int collisionBegins = 0, collisionPersists = 0, collisionEnds = 0;
  std::string lastOther;  // name of the object of the latest begin

  void OnTriggerBegin(const Contact& c) override { ++triggerBegins; lastOther = c.other->name; }
  void OnTriggerPersist(const Contact&) override { ++triggerPersists; }
  void OnTriggerEnd(const Contact&) override { ++triggerEnds; }
  void OnCollisionBegin(const Contact& c) override { ++collisionBegins; lastOther = c.other->name; }
  void OnCollisionPersist(const Contact&) override { ++collisionPersists; }
  void OnCollisionEnd(const Contact&) override { ++collisionEnds; }

  static void Describe(TypeBuilder<ContactCounter>& t) {
    t.state("triggerBegins", [](const ContactCounter& c) { return json(c.triggerBegins); })
        .state("triggerPersists", [](const ContactCounter& c) { return json(c.triggerPersists); })
        .state("triggerEnds", [](const ContactCounter& c) { return json(c.triggerEnds); })
        .state("collisionBegins", [](const ContactCounter& c) { return json(c.collisionBegins); })
        .state("collisionPersists", [](const ContactCounter& c) { return json(c.collisionPersists); })
        .state("collisionEnds", [](const ContactCounter& c) { return json(c.collisionEnds); })
        .state("lastOther", [](const ContactCounter& c) { return json(c.lastOther); });
  }
};
FH_REGISTER(ContactCounter)

}  // namespace fh
