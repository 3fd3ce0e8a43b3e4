import type { QueueStamp, QueueViewer } from '../offline/queueOwnership';
import { pendingSummary } from './pendingLabel';

const ada: QueueViewer = { userId: 'ada', businessScope: 'business:b1', isOwner: true };
const mine: QueueStamp = { userId: 'ada', userName: 'Ada Obi', businessScope: 'business:b1' };
const tolu: QueueStamp = { userId: 'tolu', userName: 'Tolu Bello', businessScope: 'business:b1' };
const chidi: QueueStamp = { userId: 'chidi', userName: 'Chidi Eze', businessScope: 'business:b1' };
const chidiOkafor: QueueStamp = { userId: 'chidi-2', userName: 'Chidi Okafor', businessScope: 'business:b1' };
const elsewhere: QueueStamp = { userId: 'zara', userName: 'Zara', businessScope: 'business:b2' };
const nobody: QueueStamp = { userId: null };
const olderOfTolu: QueueStamp = { userId: 'tolu' };

describe('pendingSummary', () => {
  it.each<[string, QueueStamp[], QueueViewer, string]>([
    ['nothing waits', [], ada, '0 Pending Syncs'],
    ['only the viewer\'s own', [mine, mine, mine], ada, '3 Pending Syncs'],
    ['one of the viewer\'s own', [mine], ada, '1 Pending Sync'],
    ['own and a cashier\'s', [mine, tolu, mine], ada, '3 pending: 2 yours, 1 Tolu\'s'],
    ['two cashiers, none of the viewer\'s', [tolu, chidi, tolu], ada, '3 pending: 2 Tolu\'s, 1 Chidi\'s'],
    ['two people of one first name keep their whole names', [chidi, chidiOkafor], ada, '2 pending: 1 Chidi Eze\'s, 1 Chidi Okafor\'s'],
    ['another business\'s and a nameless one', [mine, elsewhere, nobody], ada, '3 pending: 1 yours, 1 of another business, 1 unassigned'],
    ['an older entry of someone else, without business or name', [olderOfTolu], ada, '1 pending: 1 another user\'s'],
    ['nameless entries alone change nothing', [mine, nobody], ada, '2 Pending Syncs'],
    ['signed out: every stamped entry is someone\'s', [mine, tolu], { userId: null, businessScope: null, isOwner: false }, '2 pending: 1 Ada\'s, 1 Tolu\'s'],
  ])('%s', (_, entries, viewer, text) => {
    expect(pendingSummary(entries, viewer)).toBe(text);
  });
});
