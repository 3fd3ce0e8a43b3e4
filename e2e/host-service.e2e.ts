// A shop with one till needs no terminal: the build's window starts its own service.

import { describe, test } from 'vitest';
import { windowStartsItsService } from './support/windowStartsService';

describe('the window starts its own service', () => {
  test('a shop registers and signs in on the service the window started; closing stops it; the next start finds the shop', async () => {
    await windowStartsItsService({ shop: 'built' });
  }, 180_000);
});
