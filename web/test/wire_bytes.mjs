// Bytes on the wire, read from DevTools Network events in the running
// browser: each request counts its chunks while it arrives and its whole
// length, headers included, once it finished (loadingFinished's
// encodedDataLength). An answer the service worker takes from its store
// transfers nothing; the worker's own requests to the network are counted
// in the worker's session, which is attached as the worker starts.
export class WireBytes {
  constructor(browser) {
    this.browser = browser;
    this.sessions = new Set();
    this.requests = new Map();
    this.open = false;
    browser.on((m) => this.heard(m));
  }

  // The page's session; its Network domain must be enabled.
  watch(sessionId) { this.sessions.add(sessionId); }

  // Every service worker from now on, its network enabled before it runs.
  async watchServiceWorkers() {
    this.browser.on(async (m) => {
      if (m.method !== 'Target.attachedToTarget' || m.params.targetInfo.type !== 'service_worker') return;
      const { sessionId } = m.params;
      this.sessions.add(sessionId);
      await this.browser.send('Network.enable', {}, sessionId).catch(() => {});
      await this.browser.send('Runtime.runIfWaitingForDebugger', {}, sessionId).catch(() => {});
    });
    await this.browser.send('Target.setAutoAttach', {
      autoAttach: true, waitForDebuggerOnStart: true, flatten: true,
      filter: [{ type: 'service_worker' }, { exclude: true }],
    });
  }

  heard(m) {
    if (!this.open || !this.sessions.has(m.sessionId)) return;
    const key = `${m.sessionId}:${m.params?.requestId}`;
    const r = this.requests.get(key);
    if (m.method === 'Network.requestWillBeSent') {
      if (!r) this.requests.set(key, { url: m.params.request.url, bytes: 0, stored: false, sentMs: m.params.wallTime * 1000 });
    } else if (!r) {
      // A request begun before the count started is not this visit's.
    } else if (m.method === 'Network.responseReceived') {
      r.stored = Boolean(m.params.response.fromServiceWorker);
      r.status = m.params.response.status;
    } else if (m.method === 'Network.dataReceived') {
      r.bytes += m.params.encodedDataLength;
    } else if (m.method === 'Network.loadingFinished') {
      r.bytes = Math.max(r.bytes, m.params.encodedDataLength);
    }
  }

  start() {
    this.requests.clear();
    this.open = true;
  }

  // Stops counting; the total and each request sent by `untilMs` (epoch
  // milliseconds: the first frame) with what it transferred. What the page
  // asks for after it (the files that come later) is not counted.
  stop(untilMs = Infinity) {
    this.open = false;
    const list = [...this.requests.values()].filter((r) => r.sentMs <= untilMs)
      .map((r) => ({ ...r, bytes: r.stored ? 0 : r.bytes }));
    return { total: list.reduce((sum, r) => sum + r.bytes, 0), requests: list };
  }
}

// "N requests, B bytes: the largest few" for the log.
export function describe({ total, requests }) {
  const named = requests.filter((r) => r.bytes > 0).sort((a, b) => b.bytes - a.bytes).slice(0, 4)
    .map((r) => `${r.url.replace(/^.*\//, '')} ${r.bytes}`);
  return `${total} bytes in ${requests.length} requests${named.length ? ` (${named.join(', ')})` : ''}`;
}
