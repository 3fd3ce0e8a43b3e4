import { http, HttpResponse } from 'msw';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { ReadCache } from '../core/offline/ReadCache';
import { CLIENTS_OFFLINE_TEXT, FashionClientsScreen } from './FashionClientsScreen';
import { api, later, server, signInTailor } from './testFixtures';
import { measurementCacheKey } from './useClientMeasurement';

const clients = [
  { _id: 'a', name: 'Aisha Lawal', phone: '0803 410 1001', email: 'aisha@example.com' },
  { _id: 'b', name: 'Bisi Fagbemi' },
];

const tileTexts = () => screen.queryAllByTestId('measurement-tile').map((tile) => tile.textContent);

beforeEach(() => {
  signInTailor();
  server.use(http.get(api('/fashion/customers'), () => HttpResponse.json({ data: clients })));
});

describe('tailoring clients', () => {
  it('shows the chosen client measurements as tiles in the record order and keeps them for offline use', async () => {
    const values = { chest: 40, sleeve_length: 24.5, across_back_width: 15 };
    server.use(http.get(api('/fashion/measurements/customer/a'), () => HttpResponse.json({ data: [{ _id: 'm2', values }, { _id: 'm1', values: { chest: 38 } }] })));
    const user = userEvent.setup();
    render(<FashionClientsScreen />);
    await user.click(await screen.findByRole('button', { name: /Aisha Lawal/ }));
    await waitFor(() => expect(tileTexts()).toEqual(['Chest40 in', 'Sleeve Length24.5 in', 'Across Back Width15 in']));
    expect(screen.getByText('Body Measurements — Aisha Lawal')).toBeInTheDocument();
    expect(ReadCache.get(measurementCacheKey('a'))?.data).toEqual({ _id: 'm2', values });
  });

  it('ignores an answer for client A that arrives after B was chosen', async () => {
    server.use(
      http.get(api('/fashion/measurements/customer/a'), async () => {
        await later(200);
        return HttpResponse.json({ data: [{ values: { chest: 40 } }] });
      }),
      http.get(api('/fashion/measurements/customer/b'), () => HttpResponse.json({ data: [] })),
    );
    const user = userEvent.setup();
    render(<FashionClientsScreen />);
    await user.click(await screen.findByRole('button', { name: /Aisha Lawal/ }));
    await user.click(screen.getByRole('button', { name: /Bisi Fagbemi/ }));
    expect(await screen.findByText('No body measurements recorded for this client')).toBeInTheDocument();
    await later(300);
    expect(screen.getByText('Body Measurements — Bisi Fagbemi')).toBeInTheDocument();
    expect(tileTexts()).toEqual([]);
  });

  it('offline shows a cached client record without a banner, and an uncached one as not recorded', async () => {
    ReadCache.put(measurementCacheKey('a'), { values: { waist: 32 } });
    server.use(http.get(api('/fashion/measurements/customer/:id'), () => HttpResponse.error()));
    const user = userEvent.setup();
    render(<FashionClientsScreen />);
    await user.click(await screen.findByRole('button', { name: /Aisha Lawal/ }));
    await waitFor(() => expect(tileTexts()).toEqual(['Waist32 in']));
    await user.click(screen.getByRole('button', { name: /Bisi Fagbemi/ }));
    expect(await screen.findByText('No body measurements recorded for this client')).toBeInTheDocument();
    expect(screen.queryByText(CLIENTS_OFFLINE_TEXT)).not.toBeInTheDocument();
  });
});
