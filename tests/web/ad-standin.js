// A stand-in for a host's HTML5 game ad-placement API (adConfig / adBreak),
// for the browser test: it calls the documented callbacks in their order.
// window.fhStandIn.mode (at first sessionStorage's "fhStandIn") chooses what the "network" does with each break:
//   'watch'   an advert is offered, shown and watched to the end
//   'dismiss' shown and closed early by the player
//   'fail'    no advert (adBreakDone with breakStatus 'notReady')
// window.fhStandIn.log lists what happened; .showing is true while an
// advert covers the page.
(() => {
  const s = window.fhStandIn = { mode: sessionStorage.getItem('fhStandIn') || 'watch', seconds: 1.5, log: [], showing: false, config: null };
  const later = (fn, ms = 50) => setTimeout(fn, ms);
  window.adConfig = (o) => { s.config = o; if (o.onReady) later(o.onReady); };
  window.adBreak = (o) => {
    s.log.push(`break ${o.type} ${o.name}`);
    const done = (status) => { s.log.push(`done ${status}`); if (o.adBreakDone) o.adBreakDone({ breakType: o.type, breakName: o.name, breakFormat: o.type === 'reward' ? 'reward' : 'interstitial', breakStatus: status }); };
    if (s.mode === 'fail') { later(() => done('notReady')); return; }
    const play = () => {
      s.showing = true;
      s.log.push('beforeAd');
      if (o.beforeAd) o.beforeAd();
      const ms = s.mode === 'dismiss' ? s.seconds * 400 : s.seconds * 1000;
      later(() => {
        if (o.type === 'reward') {
          if (s.mode === 'dismiss') { s.log.push('adDismissed'); o.adDismissed(); }
          else { s.log.push('adViewed'); o.adViewed(); }
        }
        s.showing = false;
        s.log.push('afterAd');
        if (o.afterAd) o.afterAd();
        done(s.mode === 'dismiss' ? 'dismissed' : 'viewed');
      }, ms);
    };
    if (o.type === 'reward') later(() => { s.log.push('beforeReward'); o.beforeReward(() => play()); });
    else later(play);
  };
})();
