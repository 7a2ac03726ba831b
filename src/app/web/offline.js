// Registers the game's service worker, which keeps the game playable offline
// after the first visit. Browsers allow one only in a secure context (https,
// or http on this machine's own address); elsewhere the page simply plays
// online.
'use strict';
if ('serviceWorker' in navigator && window.isSecureContext) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn('Offline play unavailable: ' + error);
    });
  });
}
